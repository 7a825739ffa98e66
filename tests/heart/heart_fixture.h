// A battle-side heart in a 140 x 140 box at (320, 320) during an even turn
// that runs no script, so only the heart's own rules (and the boss's
// gestures) move it.
#pragma once

#include "support/battle.h"

namespace vl::test {

struct HeartSession : BattleSession {
    explicit HeartSession(int mode) {
        to_player_turn(6);
        gl().energy = 100;
        gl().battle = 1;
        gl().player = 0;
        gl().button = 0;
        gl().soul = mode;
        gl().f_w = 140;
        gl().f_h = 140;
        soul().x = 320;
        soul().y = 320;
    }

    // Runs until the heart has come to rest on its floor.
    void settle() { run(60); }

    double left() { return gl().f_x - gl().f_w / 2; }
    double right() { return gl().f_x + gl().f_w / 2; }
    double top() { return gl().f_y - gl().f_h / 2; }
    double bottom() { return gl().f_y + gl().f_h / 2; }
};

}  // namespace vl::test
