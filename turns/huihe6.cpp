// huihe6 - enemy turn 6: two lines, then bones across a wider box.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe6(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{10, "* ..."}, {0, "* ..."}, 2, 4, 5};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = 1;
    });
    t.at(20, [&] {
        set_box(g, 200, 160);
        show_heart(g);
    });

    t.at(1310, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
