// The battle's setup and creat's step: the entities and their order, the
// record set afresh on every entry, the bar's highlight, the debounce, the
// hand-back, the enemy side, the flavour lines and the death test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boss/vass.h"
#include "commands/act.h"
#include "commands/fight.h"
#include "commands/item.h"
#include "commands/mecry.h"
#include "core/data.h"
#include "hazards/bone.h"
#include "runtime/numeric.h"
#include "support/battle.h"

namespace vl::test {
namespace {

TEST(BattleSetup, CreatesTheBattleInOrderAtItsDepths) {
    BattleSession s;
    std::vector<std::string> kinds;
    std::vector<double> depths;
    // Entities listed ahead of creat are skipped, so the expected lists hold only what comes after
    // it.
    bool after_creat = false;
    for (const auto& e : s.game.entities()) {
        if (after_creat) {
            kinds.emplace_back(e->kind().name);
            depths.push_back(e->depth);
        }
        // The flag is raised after the check above, so creat itself is left out. Raising it first
        // would put creat at the head of both lists.
        if (&e->kind() == &Creat::info) after_creat = true;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"data", "kuang", "vass", "act", "fight", "item", "mecry", "soul",
                                               "battle"}));
    // The depths pair with the kinds by position: data has 1, kuang -2, the soul -20 and battle 0.
    // A new entity needs an entry at the same place in both lists.
    EXPECT_EQ(depths, (std::vector<double>{1, -2, 1, -1, -1, -1, -1, -20, 0}));
    EXPECT_EQ(s.soul().x, 0);
    EXPECT_EQ(s.soul().y, 480);
    EXPECT_EQ(s.kuang().x, 320);
    EXPECT_EQ(s.kuang().width, 0);
}

TEST(BattleSetup, EveryEntrySetsTheRecordAfresh) {
    BattleSession s;
    s.run(5);
    Global& gl = s.gl();
    // The record is spoiled in several ways, with whole numbers, fractions and a list cut from
    // eight items to five, so that a field carried over from the last battle shows in the
    // comparison.
    gl.HP = 3;
    gl.kr = 7;
    gl.reduction = 1;
    gl.huihe = 9;
    gl.item.erase(gl.item.begin(), gl.item.begin() + 3);
    gl.s_a = 0.2;
    gl.f_w = 10;
    gl.die = 2;
    s.enter("gameover");
    s.enter("fight1");
    // Comparing against a freshly built Global spares the test a list of fields. A changed
    // starting value is followed by itself, but a change to the menu lists has to be repeated
    // here.
    Global expected;  // the starting values, with the lists the buttons make
    expected.fight = {"* vass"};
    expected.act = {"* Simple mode", "* Normal mode", "* check"};
    expected.item = {"* Pie", "* Noodles", "* steak", "* Snow", "* hero", "* hero", "* hero", "* hero"};
    expected.mec = {"* don't try to forgive  = ） "};
    // Taking the actual value makes this field equal on both sides, so the test says nothing about
    // what becomes of the 2 set above.
    expected.die = s.gl().die;  // the game-over screen's own field
    EXPECT_EQ(s.gl(), expected);
}

TEST(BarChoice, MovesAndWrapsWithASoundPerPress) {
    struct Case {
        int from;
        Key key;
        int to;
    };
    // The first two cases step off either end of the four buttons, 1 to 4 and 4 to 1. The other
    // two are plain moves in each direction.
    for (const Case& c : {Case{1, Key::Left, 4}, Case{4, Key::Right, 1}, Case{2, Key::Right, 3},
                          Case{3, Key::Left, 2}}) {
        BattleSession s;
        s.to_player_turn(6);
        s.frame();
        s.gl().button = c.from;
        s.tap(c.key);
        s.frame();
        EXPECT_EQ(s.gl().button, c.to) << c.from;
        EXPECT_EQ(s.plays("di"), 1) << c.from;
    }
}

TEST(BarChoice, IgnoredWithAMenuOpenWithoutTheBarOrInAnEnemyTurn) {
    struct Case {
        const char* what;
        int select, player, huihe;
    };
    // The first case still has the bar but also an open menu. The second has no menu and no bar in
    // an even turn, and the third is the same in an odd one.
    for (const Case& c : {Case{"menu open", 2, 1, 6}, Case{"result printing", 0, 0, 6},
                          Case{"enemy turn", 0, 0, 1}}) {
        BattleSession s;
        s.to_player_turn(c.huihe);
        // Keeps the hand-back from firing in the enemy turn, which would set button to 1 and look
        // like a move to the left.
        s.gl().energy = 100;
        s.game.remove_all<Act>();  // the open menu itself would move on the arrows
        // From 2 a Left that was accepted would give 1 without wrapping, so an unchanged 2 means
        // the key was ignored.
        s.gl().button = 2;
        s.gl().select = c.select;
        s.gl().player = c.player;
        s.tap(Key::Left);
        s.frame();
        EXPECT_EQ(s.gl().button, 2) << c.what;
        EXPECT_EQ(s.plays("di"), 0) << c.what;
    }
}

// The count in wait_time advances only while wait is 1, and it returns to 0 when the third step
// clears the flag. Clearing the flag from elsewhere does not reset the count, so the next debounce
// is shorter by the steps already counted.
TEST(Debounce, ClearsWaitOnTheThirdStepAndEndsSoonerAfterAnEarlyClear) {
    BattleSession s;
    s.to_player_turn(6);
    s.frame();
    s.gl().wait = 1;
    s.run(2);
    EXPECT_EQ(s.gl().wait, 1);
    s.frame();
    EXPECT_EQ(s.gl().wait, 0);
    EXPECT_EQ(s.creat().wait_time, 0);

    // Another handler clears the flag after two counted steps; the count stays.
    s.gl().wait = 1;
    s.run(2);
    s.gl().wait = 0;
    // With the flag off these steps add nothing, so the count is still 2. The next debounce
    // therefore reaches three on its first step.
    s.run(3);
    EXPECT_EQ(s.creat().wait_time, 2);
    s.gl().wait = 1;
    s.frame();
    EXPECT_EQ(s.gl().wait, 0);
}

// The hand-back itself moves energy from 2 to 2.1, and the 2.1 case shows that such a value no
// longer triggers it. Together they keep a second hand-back from following the first.
TEST(HandBack, OnlyAnEnergyOfExactlyTwoGivesTheBarBackAndOnlyOnce) {
    for (const double energy : {2.0, 2.1, 100.0}) {
        BattleSession s;
        s.to_enemy_turn(6);
        s.gl().energy = energy;
        s.frame();
        // An exact comparison is right here, since 2.0 is a literal that a double holds exactly
        // and the rule under test is equality.
        const bool handed = energy == 2.0;
        EXPECT_EQ(s.gl().player, handed ? 1 : 0) << energy;
        EXPECT_EQ(s.gl().battle, handed ? 0 : 1) << energy;
        EXPECT_EQ(s.gl().button, handed ? 1 : 0) << energy;
        EXPECT_NEAR(s.gl().energy, handed ? 2.1 : energy, 1e-9);
    }
}

TEST(EnemySide, BeginsWhileTheSlashPlays) {
    BattleSession s;
    s.to_player_turn(6);
    s.frame();
    s.gl().select = 1;
    // The state is written directly instead of being reached through the menu. One frame must then
    // start the enemy side, take the bar away and close the menu together.
    s.gl().fight_1 = 3;
    s.frame();
    EXPECT_EQ(s.gl().battle, 1);
    EXPECT_EQ(s.gl().player, 0);
    EXPECT_EQ(s.gl().select, 0);
}

TEST(Flavour, EachPlayerTurnTypesItsLineOrNone) {
    struct Case {
        int huihe;
        const char* text;
        int blip;
    };
    // Only even turns are listed, as those are the player's. Turn 6 has no line, which is why
    // other tests pick it when they want no text on screen, and turn 10 alone blips every 9 steps
    // instead of 6.
    const Case cases[] = {
        {0, "* The roar of the machine makes you\nirritated it reminds you of those\ndisgusting days", 6},
        {2, "* The former puppet stood in front of you\nwithout saying anythingthen attacked\nyou，", 6},
        {4, "* (try to regain control\ncurrent progress: query)", 6},
        {6, nullptr, 0},
        {8, "* (query, can reconnect)\u200B\u200B", 6},
        {10, "* You may be going through such a bad time.", 9},
        {12, "* (connecting...)\u200B", 6},
        {14, "* ......\u200B", 6},
    };
    for (const Case& c : cases) {
        BattleSession s;
        s.to_player_turn(c.huihe);
        s.frame();
        const Text* t = s.game.find<Text>();
        if (!c.text) {
            // Fifty more frames would reveal a line that merely starts late.
            s.run(50);
            EXPECT_EQ(s.game.count<Text>(), 0) << c.huihe;
            continue;
        }
        // A fatal check, because the lines below read through the pointer.
        ASSERT_NE(t, nullptr) << c.huihe;
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->b, c.blip) << c.huihe;
        EXPECT_EQ(t->x, 80);
        EXPECT_EQ(t->y, 285);
        EXPECT_EQ(t->text_spd, 4);
        EXPECT_EQ(t->fnt, 0);
        EXPECT_EQ(t->sound, "voice_narration");
        EXPECT_EQ(t->c_color, colors::white);
        EXPECT_EQ(t->depth, -26);
    }
}

TEST(Flavour, ATripIntoAMenuRetypesTheLineFromItsStart) {
    BattleSession s;
    s.to_player_turn(0);
    // At 4 frames a character, 60 frames type about 15 characters. The line is then well past its
    // start, and a later count of 0 can only mean a new one.
    s.run(60);
    ASSERT_EQ(s.game.count<Text>(), 1);
    EXPECT_GT(s.game.find<Text>()->text_num, 10);

    s.tap(Key::Right);  // ACT
    s.frame();
    s.tap(Key::Z);  // opens its menu: the line goes at once
    s.frame();
    EXPECT_EQ(s.gl().select, 2);
    EXPECT_EQ(s.game.count<Text>(), 0);
    // With a back at 0 the line can be made again once the menu is closed. The ten frames that
    // follow show that it does not return while the menu is still open.
    EXPECT_EQ(s.creat().a, 0);
    s.run(10);
    EXPECT_EQ(s.game.count<Text>(), 0);

    s.tap(Key::X);  // closes it
    s.frame();
    EXPECT_EQ(s.gl().select, 0);
    s.frame();
    const Text* again = s.game.find<Text>();
    ASSERT_NE(again, nullptr);
    // A count and an alpha of 0 show that the line was created in this very frame and has not
    // stepped yet. Its first step then adds 0.01 to alpha.
    EXPECT_EQ(again->text_num, 0);
    EXPECT_EQ(again->alpha, 0);
    s.frame();
    EXPECT_NEAR(again->alpha, 0.01, 1e-9);
}

TEST(Flavour, FadesInOverItsFirstHundredFrames) {
    BattleSession s;
    s.to_player_turn(0);
    // This frame creates the line at alpha 0. Of the hundred steps that follow, 99 bring it to
    // about 0.99 and the last one to 1.
    s.frame();
    s.run(99);
    EXPECT_LT(s.game.find<Text>()->alpha, 1 - 1e-6);
    s.frame();
    EXPECT_NEAR(s.game.find<Text>()->alpha, 1, 1e-9);
}

TEST(DeathTest, KrAtZeroLeadsToGameOverOneFrameLater) {
    BattleSession s;
    s.to_enemy_turn(6);
    s.gl().soul = 1;
    s.gl().f_w = s.gl().f_h = 140;
    s.soul().x = s.soul().y = 320;
    // A white bone held on the heart, as in an unbroken contact.
    spawn_bone(s.game, {.x = 320, .y = 320, .length = 3, .speed = 0, .direction = 0});
    int frames = 0;
    // Repeated steps of 0.6 leave a rounding remainder, so the loop uses the tolerant comparison,
    // under which a tiny rest counts as zero. The limit of 400 ends the loop if KR never gets
    // there.
    while (approx_gt(s.gl().kr, 0) && frames < 400) {
        s.frame();
        ++frames;
    }
    // 120 - 185 x 0.6 - 9 drained points: KR lands on 0 (within the
    // tolerance of real comparisons) on the 185th frame of contact.
    EXPECT_EQ(frames, 185);
    EXPECT_EQ(num_to_text(s.gl().kr), "0");
    EXPECT_EQ(s.gl().HP, 1);
    // The frame that brings KR to 0 still ends in the battle room, and the change to gameover
    // comes with the next one.
    EXPECT_EQ(s.game.room(), "fight1");
    s.frame();
    EXPECT_EQ(s.game.room(), "gameover");
}

TEST(DeathTest, ADebugRunHoldsHpAndKrAndCannotBeLost) {
    BattleSession s(1, WorldConfig{.debug = true});
    s.to_enemy_turn(6);
    s.gl().soul = 1;
    s.soul().x = s.soul().y = 320;
    spawn_bone(s.game, {.x = 320, .y = 320, .length = 3, .speed = 0, .direction = 0});
    // Without debug the same contact empties KR on frame 185, so 300 frames are well past the
    // point where the battle would have been lost.
    s.run(300);
    EXPECT_EQ(s.game.room(), "fight1");
    // Set back at every step, then hit again in the same frame's contacts.
    EXPECT_EQ(s.gl().HP, 119);
    // The value is a single contact's 0.6 below 120, and HP is likewise 1 below it, so the losses
    // of the 300 frames have not added up.
    EXPECT_NEAR(s.gl().kr, 119.4, 1e-9);
}

}  // namespace
}  // namespace vl::test
