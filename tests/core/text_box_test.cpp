// The typewriter shared by the text boxes, and how each kind ends: counts in
// characters, blips, X completing a text, Z closing it, the debounce, the
// pins of an item result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/act.h"
#include "commands/item.h"
#include "support/battle.h"

namespace vl::test {
namespace {

// A battle standing in an even turn with no flavour line, so only the box
// under test types.
BattleSession quiet_battle() {
    BattleSession s;
    s.to_enemy_turn(6);
    // The bar is handed back only at an energy of exactly 2, so 100 keeps the enemy turn open
    // while a test steps its box.
    s.gl().energy = 100;
    return s;
}

TEST(Typewriter, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        int length;
    };
    const Case cases[] = {
        {"abc", 3},
        {"you，", 4},               // a full-width comma is one character
        {"* (connecting...)\u200B", 18},  // so is a zero-width space
        {"a\nb", 3},                // and a line break
        {"", 0},
    };
    // Each case gets a battle of its own, so find returns the one box just spawned and its typing
    // clock starts at zero.
    for (const Case& c : cases) {
        BattleSession s = quiet_battle();
        spawn_text_last(s.game, {.x = 80, .y = 285, .text_spd = 3, .fnt = 0, .sound = "voice_narration", .b = 0,
                                 .text = c.text});
        const TextLast& t = *s.game.find<TextLast>();
        EXPECT_EQ(t.length(), c.length) << c.text;
        // Character k shows from typing step k x text_spd on.
        for (int k = 1; k <= c.length; ++k) {
            // This is text_spd - 1 frames, so the count must still be at k - 1, and the single
            // frame after it brings character k. For k = 2 that means 1 after frame 5 and 2 after
            // frame 6. A different text_spd above needs a different number here.
            s.run(2);
            EXPECT_EQ(t.text_num, k - 1) << c.text;
            s.frame();
            EXPECT_EQ(t.text_num, k) << c.text;
        }
        // The empty text skips the loop, so for it this checks that a box is complete at a count
        // of 0 before any frame has run.
        EXPECT_TRUE(t.complete()) << c.text;
        // Ten frames would be time for three more characters at this speed, so a count that ran
        // past the length would show.
        s.run(10);
        EXPECT_EQ(t.text_num, c.length) << c.text;
    }
}

// A blip falls on a step that is a multiple of b, as long as typing is still going. With b = 7
// that gives 7 and 14, since 21 is past the last character on step 20. With b = 25 the first
// multiple already comes too late, and b = 0 means silence rather than a blip on every step.
TEST(Typewriter, BlipsEveryBStepsWhileCharactersRemain) {
    struct Case {
        int b;
        std::vector<int> steps;
    };
    // Ten characters at 2 frames each: typing ends on step 20.
    const Case cases[] = {
        {0, {}},
        {3, {3, 6, 9, 12, 15, 18}},
        {7, {7, 14}},
        {25, {}},
    };
    for (const Case& c : cases) {
        BattleSession s = quiet_battle();
        spawn_text_last(s.game, {.x = 80, .y = 285, .text_spd = 2, .fnt = 0, .sound = "voice_menu", .b = c.b,
                                 .text = "0123456789"});
        std::vector<int> steps;
        // Forty frames are twice the typing time, so a blip after the end would be recorded too.
        // The box is spawned just before, which makes n the typing step.
        for (int n = 1; n <= 40; ++n) {
            s.frame();
            if (s.played("voice_menu")) steps.push_back(n);
        }
        EXPECT_EQ(steps, c.steps) << c.b;
    }
}

// Both boxes use the same sound with b = 1, so either one still typing would blip on every step.
// The silence checked below therefore holds for the two together.
TEST(Typewriter, XCompletesAtOnceAndSilencesButTextLastIgnoresIt) {
    BattleSession s = quiet_battle();
    spawn_text_talk(s.game, {.x = 430, .y = 70, .text_spd = 3, .c_color = colors::black, .fnt = 5,
                             .sound = "voice_boss", .b = 1, .text = "* Time to liquidate."});
    spawn_text_last(s.game, {.x = 80, .y = 285, .text_spd = 3, .fnt = 0, .sound = "voice_boss", .b = 1,
                             .text = "* vass ran away"});
    s.run(4);
    s.tap(Key::X);
    s.frame();
    const TextTalk& talk = *s.game.find<TextTalk>();
    // X puts the count one past the length, while typing by itself stops at the length. Code that
    // asks whether a text is complete has to accept both values.
    EXPECT_EQ(talk.text_num, talk.length() + 1);
    // Five steps at 3 frames a character make one character, so the X had no effect on this box.
    EXPECT_EQ(s.game.find<TextLast>()->text_num, 1);
    // 15 is the full length of "* vass ran away", so it must change along with that text.
    s.game.find<TextLast>()->text_num = 15;  // finish the other one too
    s.frame();
    EXPECT_FALSE(s.played("voice_boss"));
    s.tap(Key::X);  // X on a complete text changes nothing
    s.frame();
    EXPECT_EQ(talk.text_num, talk.length() + 1);
    EXPECT_EQ(s.game.count<TextTalk>(), 1);
}

// The three kinds share the depth of the flavour line's Text, which is below the soul's -20.
TEST(TextBoxes, AllDrawAtTheirOwnDepth) {
    BattleSession s = quiet_battle();
    spawn_text_talk(s.game, {.x = 0, .y = 0, .text_spd = 1, .c_color = colors::black, .fnt = 5, .sound = "voice_boss",
                             .b = 0, .text = "a"});
    spawn_text_item(s.game, {.x = 0, .y = 0, .text_spd = 1, .fnt = 4, .sound = "voice_menu", .b = 0, .text = "a"});
    spawn_text_last(s.game, {.x = 0, .y = 0, .text_spd = 1, .fnt = 0, .sound = "voice_narration", .b = 0, .text = "a"});
    EXPECT_EQ(s.game.find<TextTalk>()->depth, -26);
    EXPECT_EQ(s.game.find<TextItem>()->depth, -26);
    EXPECT_EQ(s.game.find<TextLast>()->depth, -26);
}

// Closing takes Z on a complete text while the debounce is off; X in the same
// frame completes it first.
TEST(TextBoxes, ZClosesTalkAndItemBoxesOnceComplete) {
    enum class How { ZAlone, XAndZTogether, ZDuringDebounce, EmptyText };
    struct Case {
        const char* what;
        How how;
        bool closes;
    };
    const Case cases[] = {
        {"Z on an unfinished text", How::ZAlone, false},
        {"X and Z in the same frame", How::XAndZTogether, true},
        {"Z while wait is 1", How::ZDuringDebounce, false},
        {"Z on an empty text", How::EmptyText, true},
    };
    // Both kinds of box go through the same table, because they must agree on when Z closes them
    // even though their typing speeds differ.
    for (const bool item : {false, true}) {
        for (const Case& c : cases) {
            BattleSession s = quiet_battle();
            const char* text = c.how == How::EmptyText ? "" : "* Everything you do will\nbe rewarded.";
            if (item)
                spawn_text_item(s.game, {.x = 80, .y = 280, .text_spd = 2, .fnt = 4, .sound = "voice_menu", .b = 3,
                                         .text = text});
            else
                spawn_text_talk(s.game, {.x = 430, .y = 70, .text_spd = 3, .c_color = colors::black, .fnt = 5,
                                         .sound = "voice_boss", .b = 4, .text = text});
            // Three frames show one character at either speed, 2 or 3, so the long text is still
            // unfinished when the keys arrive. Only the empty one is complete by itself.
            s.run(3);
            if (c.how == How::XAndZTogether) s.tap(Key::X);
            if (c.how == How::ZDuringDebounce) {
                // 99 is beyond the 37 characters of the text, so the box counts as complete and
                // the debounce alone can keep it open.
                if (item) s.game.find<TextItem>()->text_num = 99;
                else s.game.find<TextTalk>()->text_num = 99;
                s.gl().wait = 1;
                // Counting from 0, wait is cleared on the third step. It is thus still 1 when the
                // single frame below handles the Z.
                s.creat().wait_time = 0;
            }
            s.tap(Key::Z);
            s.frame();
            const int left = item ? s.game.count<TextItem>() : s.game.count<TextTalk>();
            EXPECT_EQ(left, c.closes ? 0 : 1) << (item ? "text_item: " : "text_talk: ") << c.what;
            // Closing sets wait to 1, and in the debounce case it is still 1 from before. A Z that
            // finds the text unfinished must leave it at 0.
            EXPECT_EQ(s.gl().wait, c.closes || c.how == How::ZDuringDebounce ? 1 : 0) << c.what;
        }
    }
}

TEST(TextTalk, CountsTheLineAndRestartsTheDialogueClock) {
    BattleSession s = quiet_battle();
    // A nonzero start makes the reset to 0 visible when the box closes.
    s.battle().a = 57;
    spawn_text_talk(s.game, {.x = 430, .y = 70, .text_spd = 1, .c_color = colors::black, .fnt = 5,
                             .sound = "voice_boss", .b = 0, .text = "ab"});
    // At one frame a character "ab" is complete on the second frame, so the Z that follows finds a
    // finished text without any X.
    s.run(3);
    s.tap(Key::Z);
    s.frame();
    EXPECT_EQ(s.gl().text_next, 1);
    EXPECT_EQ(s.gl().wait, 1);
    EXPECT_EQ(s.battle().a, 0);
    EXPECT_EQ(s.game.count<TextTalk>(), 0);
}

TEST(TextTalk, InTheCreditsRoomCountsWithoutABattle) {
    Session s;
    s.enter("over");
    s.game.global.text_next = 0;
    // A wait left at 1 would make the box ignore the Z. Setting both fields here keeps the test
    // independent of what entering the room leaves in them.
    s.game.global.wait = 0;
    spawn_text_talk(s.game, {.x = 50, .y = 350, .text_spd = 1, .fnt = 0, .sound = "voice_narration", .b = 0,
                             .text = ""});
    s.tap(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.global.text_next, 1);
    EXPECT_EQ(s.game.count<TextTalk>(), 0);
}

TEST(TextItem, PinsTheMenusWhileTypingAndHandsTheBarBackOnZ) {
    BattleSession s;
    s.to_player_turn(6);
    s.frame();
    // These four fields are given values that differ from the ones expected after the Z, except
    // button, which has to come through unchanged.
    s.gl().select = 3;
    s.gl().button = 3;
    s.gl().p_alp = 0;
    s.gl().s_act = 0;
    spawn_text_item(s.game, {.x = 80, .y = 280, .text_spd = 2, .fnt = 4, .sound = "voice_menu", .b = 3,
                             .text = "* You ate the Pie."});
    s.run(5);
    // While the text is typing the box holds a at 1 in both menus and player at 0, although the
    // turn began with the bar in the player's hands.
    EXPECT_EQ(s.the<Act>().a, 1);
    EXPECT_EQ(s.the<Item>().a, 1);
    EXPECT_EQ(s.gl().player, 0);

    s.tap(Key::X);
    s.frame();
    s.run(5);  // complete: the pins are no longer renewed, nothing else changes
    EXPECT_EQ(s.game.count<TextItem>(), 1);
    s.tap(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.count<TextItem>(), 0);
    // The box and all of its pins go in the one frame that handles the Z. The bar returns with no
    // menu selected, and wait starts the debounce at the same time.
    EXPECT_EQ(s.gl().p_alp, 1);
    EXPECT_EQ(s.the<Act>().a, 0);
    EXPECT_EQ(s.the<Item>().a, 0);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_EQ(s.gl().player, 1);
    EXPECT_EQ(s.gl().wait, 1);
    EXPECT_EQ(s.gl().s_act, 4);
    EXPECT_EQ(s.gl().button, 3);  // the same button stays highlighted
}

}  // namespace
}  // namespace vl::test
