// huihe1 - enemy turn 1: two lines, then a gravity corridor under a ceiling wall, side volleys and a closing rain of beams.
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe1(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{1, "* Don't think that I won't\nrecognize you as you are\nthe first human being who\nhas come here"}, {9, "* Everything you do will\nbe rewarded."}, 2, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] { place_heart(g, 320); });
    t.at(20, [&] {
        set_box(g, 140, 140);
        show_heart(g);
    });

    t.at(1125, [&] { end_turn(g, b); });
}

}  // namespace vl
