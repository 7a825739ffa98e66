// A whole debug run from the title with nothing but Z tapped every few
// frames: every player turn ends through FIGHT and the next turn follows.
#include <gtest/gtest.h>

#include <vector>

#include "support/session.h"

namespace vl::test {
namespace {

TEST(Playthrough, ZTappedEveryFewFramesFightsThroughEveryTurnToTheCredits) {
    Session s(3, WorldConfig{.debug = true});
    std::vector<int> turns{s.game.global.huihe};
    int strikes = 0, last_fight_1 = 0;
    bool struck_this_turn = false;
    for (int f = 1; f <= 20000 && s.game.room() != "over"; ++f) {
        if (f % 6 == 0) s.tap(Key::Z);
        s.frame();
        const Global& gl = s.game.global;
        if (gl.fight_1 == 3 && last_fight_1 == 1) {
            ++strikes;
            struck_this_turn = true;
        }
        last_fight_1 = gl.fight_1;
        if (gl.huihe != turns.back()) {
            // A player turn ends only through the strike.
            if (turns.back() >= 0 && turns.back() % 2 == 0) {
                EXPECT_TRUE(struck_this_turn) << "turn " << turns.back() << " ended without FIGHT";
            }
            struck_this_turn = false;
            turns.push_back(gl.huihe);
        }
    }
    EXPECT_EQ(s.game.room(), "over") << "after frame " << s.game.frame();
    std::vector<int> want;
    for (int h = -1; h <= 15; ++h) want.push_back(h);
    EXPECT_EQ(turns, want);
    EXPECT_EQ(strikes, 8);
}

}  // namespace
}  // namespace vl::test
