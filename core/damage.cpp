// Damage amounts.
#include "core/damage.h"

namespace vl {

void take_hit(Game& g) {
    g.play_sound("hurt", 0);
    if (g.global.reduction == 0) {
        g.global.HP -= 1;
        g.global.kr -= 0.6;
    } else {
        // Reduction halves the HP loss but cuts the KR loss to a third.
        g.global.HP -= 0.5;
        g.global.kr -= 0.2;
    }
}

void take_spear_hit(Game& g) {
    g.play_sound("hurt", 0);
    g.play_sound("hurt", 0);
    if (g.global.reduction == 0) {
        // The end-step clamp stops HP at 1, not 0: 2 - 3 = -1 becomes 1.
        g.global.HP -= 3;
        g.global.kr -= 1.5;
    } else {
        g.global.HP -= 1;
        g.global.kr -= 0.5;
    }
}

}  // namespace vl
