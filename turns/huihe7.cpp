// huihe7 - enemy turn 7: two lines, then a gravity corridor with view flips, a snaking rain, a spinning cross and a closing blaster.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe7(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{10, "* ..."}, {0, "* ..."}, 2, 4, 5};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = 2;
    });
    t.at(20, [&] {
        set_box(g, 330, 140);
        show_heart(g);
    });

    t.at(1690, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
