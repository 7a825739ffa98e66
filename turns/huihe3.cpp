// huihe3 - enemy turn 3: one line, then slams to the side and down, bottom-corner beams and spears.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe3(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{0, "* The magic crystal shards\ntold me everything and\nhelped me get completely\nout of control."}, {}, 1, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        set_box(g, 140, 140);
        place_heart(g, 320, 320);
        g.global.soul = 1;
    });
    t.at(20, [&] { show_heart(g); });

    t.at(990, [&] { end_turn(g, b); });
}

}  // namespace vl
