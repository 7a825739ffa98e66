// The intro's structure from the battle's first frame into player turn 1,
// and the ending's from its line to the credits.
#include <gtest/gtest.h>

#include "boss/s.h"
#include "commands/fight3.h"
#include "screens/bjm1.h"
#include "support/battle.h"

namespace vl::test {
namespace {

// Plays the two scripted ends of the battle frame by frame and checks the state on both sides of
// each change. The usual pattern is to run to the frame before an event, check that it has not
// happened, then run one more frame and check that it has. Frame counts therefore add up along a
// test, and changing one shifts every later check. Spoken lines hold the sequence until they are
// dismissed, after which the battle clock counts from 1.
TEST(Intro, HoldsTheHeartTypesItsTwoLinesAndHandsOverToPlayerTurnOne) {
    BattleSession s(1, WorldConfig{.debug = true});  // the attack cannot end it
    s.press(Key::Left);  // held through the first line: the heart must not move
    s.press(Key::Up);
    // Stops one frame short: the first line comes in the 30th frame.
    s.run(29);
    EXPECT_EQ(s.soul().x, 320);
    EXPECT_EQ(s.soul().y, 320);
    EXPECT_EQ(s.gl().soul, 1);
    EXPECT_EQ(s.gl().battle, 1);
    EXPECT_EQ(s.gl().player, 0);
    EXPECT_EQ(s.gl().button, 0);
    EXPECT_EQ(s.gl().fight_1, 4);
    EXPECT_EQ(s.gl().fig_select, 4);
    EXPECT_EQ(s.gl().f_w, 140);
    EXPECT_EQ(s.gl().f_h, 140);
    EXPECT_EQ(s.kuang().depth, -2);
    EXPECT_EQ(s.game.count<TextTalk>(), 0);

    s.frame();
    const TextTalk* first = s.game.find<TextTalk>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "* found you");
    EXPECT_EQ(first->text_spd, 6);
    EXPECT_EQ(first->b, 0);
    EXPECT_EQ(s.gl().s_act, 9);
    EXPECT_EQ(s.game.count<TK>(), 1);

    s.release(Key::Left);
    s.release(Key::Up);
    s.dismiss_line();
    // The clock starts in the frame after the line is dismissed, which makes this clock 1; the
    // counts below build on it.
    s.frame();
    EXPECT_EQ(s.battle().timer, 1);
    EXPECT_EQ(s.game.count<Bjm1>(), 1);
    EXPECT_EQ(s.game.count<TK>(), 0);

    // From clock 1, 928 frames lead to 929, the last clock without the second line.
    s.run(928);
    EXPECT_EQ(s.game.count<TextTalk>(), 0);
    s.frame();
    EXPECT_EQ(s.battle().timer, 930);
    const TextTalk* second = s.game.find<TextTalk>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "* Let's start the game");
    EXPECT_EQ(second->text_spd, 3);
    EXPECT_EQ(second->b, 4);
    EXPECT_EQ(s.gl().s_act, 6);
    EXPECT_EQ(s.game.count<TK>(), 1);

    s.dismiss_line();
    // Dismissing the line leaves huihe at -1. The change to 0 takes the teardown frame, and
    // control passes to the player one frame after that.
    EXPECT_EQ(s.gl().huihe, -1);
    s.frame();  // the teardown
    EXPECT_EQ(s.gl().huihe, 0);
    EXPECT_EQ(s.gl().energy, 2);
    EXPECT_EQ(s.game.count<TK>(), 0);
    EXPECT_EQ(s.kuang().depth, 0);
    EXPECT_EQ(s.gl().f_w, 575);
    s.frame();  // the hand-back and the flavour line
    EXPECT_EQ(s.gl().player, 1);
    EXPECT_EQ(s.gl().battle, 0);
    const Text* flavour = s.game.find<Text>();
    ASSERT_NE(flavour, nullptr);
    EXPECT_EQ(flavour->text, flavour_text(0));
}

// A player who only taps Z gets from the battle's start into player turn 1.
TEST(Intro, TappingZAloneWalksIntoPlayerTurnOneInADebugRun) {
    BattleSession s(7, WorldConfig{.debug = true});
    int frames = 0;
    // The run is over when huihe is 0 and the flavour text exists, because huihe changes a frame
    // before the text appears. The limit of 3000 keeps a stuck battle from looping forever, and
    // the assertion after the loop reports it.
    while (!(s.gl().huihe == 0 && s.game.count<Text>() == 1) && frames < 3000) {
        if (frames % 5 == 0) s.tap(Key::Z);
        s.frame();
        ++frames;
        ASSERT_EQ(s.game.room(), "fight1");
    }
    ASSERT_LT(frames, 3000);
    // The first line takes 30 frames to come and the attack lasts 930 clocks, so a count of 960 or
    // less would mean that tapping had skipped part of it.
    EXPECT_GT(frames, 30 + 930);  // the whole intro attack ran
    EXPECT_EQ(s.gl().text_next, 0);
    EXPECT_EQ(s.gl().button, 1);
    EXPECT_EQ(s.game.find<Text>()->text, flavour_text(0));
}

TEST(Ending, StopsTheMusicEveryStepRunsAwayAndGoesToTheCredits) {
    BattleSession s;
    s.to_enemy_turn(15);
    // Both objects are planted by hand so that their absence after one frame shows that the ending
    // removes them, not that they were missing from the start.
    s.game.create<Bjm1>(0, 0, 0);
    s.game.create<S>(300, 100, 2);
    s.frame();
    EXPECT_EQ(s.game.count<Bjm1>(), 0);
    EXPECT_EQ(s.game.count<S>(), 0);
    // Captures the session by reference, so each call counts in the sounds held at that moment and
    // not in those from when the lambda was made.
    auto stops = [&] {
        return std::count(s.last_sounds.begin(), s.last_sounds.end(),
                          SoundEvent{SoundEvent::Type::Stop, "bjm", 0});
    };
    EXPECT_EQ(stops(), 1);

    s.run(28);
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(s.game.count<TextTalk>(), 0);
    s.frame();
    const TextTalk* line = s.game.find<TextTalk>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "* Hey...you...");
    EXPECT_EQ(line->text_spd, 5);
    EXPECT_EQ(line->b, 7);
    EXPECT_EQ(s.gl().s_act, 1);
    s.dismiss_line();

    s.run(9);
    EXPECT_EQ(s.battle().timer, 9);
    EXPECT_EQ(s.gl().s_act, 5);
    EXPECT_EQ(s.game.count<TK>(), 0);
    EXPECT_EQ(s.game.count<Fight3>(), 0);
    s.frame();
    EXPECT_EQ(s.game.count<Fight3>(), 1);
    // Clock 10 plus 4 gives 14, the last clock at full s_a; the fade begins at 15.
    s.run(4);
    EXPECT_EQ(s.battle().timer, 14);
    EXPECT_EQ(s.gl().s_a, 1);
    s.frame();
    EXPECT_TRUE(s.played("run"));
    EXPECT_NEAR(s.gl().s_a, 0.95, 1e-9);
    s.run(19);
    // The value drops by 0.05 a frame from clock 15 to 34, and 20 such steps take 1 to 0. The
    // tolerance is there because 0.05 has no exact binary form.
    EXPECT_NEAR(s.gl().s_a, 0, 1e-9);  // faded in 20 frames
    EXPECT_EQ(s.game.count<TextLast>(), 0);
    s.frame();
    const TextLast* last = s.game.find<TextLast>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, "* vass ran away");
    EXPECT_EQ(last->x, 80);
    EXPECT_EQ(last->y, 285);
    EXPECT_EQ(last->text_spd, 6);
    EXPECT_EQ(last->b, 7);

    // Z before clock 150 does nothing, and the ending never moves huihe.
    s.run(113);
    // From clock 35, 113 frames give 148. The first tap is then handled at 149 and ignored, the
    // second at 150 and accepted, which tests the limit from both sides.
    EXPECT_EQ(s.battle().timer, 148);
    s.tap(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.room(), "fight1");
    EXPECT_EQ(s.battle().timer, 149);
    s.tap(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.room(), "over");
    EXPECT_EQ(s.gl().huihe, 15);
}

}  // namespace
}  // namespace vl::test
