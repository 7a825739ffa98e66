// huihe5 - enemy turn 5: one line, then a fence of coloured posts, spears from both sides and horizontal beams.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe5(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{1, "* ......."}, {}, 1, 4, 5};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = 1;
    });
    // The height stays at the player turn's 128.
    t.at(20, [&] {
        g.global.f_w = 200;
        show_heart(g);
    });

    t.at(1400, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
