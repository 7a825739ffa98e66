// huihe4 - enemy turn 4: two lines, then a tall corridor, the upside-down floor and spears.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe4(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{12, "* everything..."}, {6, "* Time to liquidate."}, 2, 3, 4};
    // This turn leaves the box at the player turn's depth 0 through its attack.
    if (!enemy_turn(g, b, kSpeech, false)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = 1;
    });
    t.at(20, [&] {
        g.global.f_x = 320;
        g.global.f_y = 230;
        set_box(g, 150, 300);
        show_heart(g);
    });

    t.at(1260, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
