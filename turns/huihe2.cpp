// huihe2 - enemy turn 2: one line, then diagonal beams from the top right and diagonal bones.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe2(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{10, "......."}, {}, 1, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        set_box(g, 140, 140);
        place_heart(g, 320, 320);
        g.global.soul = 1;
    });
    t.at(20, [&] { show_heart(g); });

    t.at(1400, [&] { end_turn(g, b); });
}

}  // namespace vl
