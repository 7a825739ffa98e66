// The command bar's menus through the headless game: opening and closing,
// the debounce, the ACT grid, the acts and the items with their results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/act.h"
#include "commands/fight.h"
#include "commands/fight1.h"
#include "commands/item.h"
#include "player_turn.h"

namespace vl::test {
namespace {

// Opens menus on a player turn with simulated keys and checks what the shared record gl() and the
// result text hold afterwards. The button numbers serve both as the place to_button walks to and
// as the value select takes once that menu is open. PlayerTurn's open lets the debounce run out
// after its Z, so the next key counts; tests of the debounce set wait themselves or leave out that
// pause. Choosing an act or item closes the menu and leaves a result text, which has to be
// dismissed before the bar answers again.
constexpr int FIGHT = 1, ACT = 2, ITEM = 3, MERCY = 4;

// Must equal the list a new PlayerTurn starts with, order included, since a copy of it is compared
// with gl().item after each use.
const std::vector<std::string> kInventory{"* Pie",  "* Noodles", "* steak", "* Snow",
                                          "* hero", "* hero",    "* hero",  "* hero"};

TEST(Items, EightUsesInMixedOrderEmptyTheListAndThenItemNoLongerOpens) {
    PlayerTurn s;
    std::vector<std::string> model = kInventory;
    // How far down to move before each use; the list shortens as it goes.
    for (int down : {3, 0, 5, 1, 2, 0, 1, 0}) {
        s.open(ITEM);
        ASSERT_EQ(s.gl().select, ITEM);
        for (int i = 0; i < down; ++i) s.key(Key::Down);
        const int at = s.gl().item_select;
        // item_select counts from 1, so three presses of Down give 4. The third use moves down 5
        // in a list of six and so takes the last entry.
        ASSERT_EQ(at, down + 1);
        ASSERT_EQ(s.gl().item_page, at);
        s.gl().HP = s.gl().kr = 1;  // so that every heal shows
        s.key(Key::Z);
        EXPECT_TRUE(s.played("bing"));
        // The position counts from 1 and the vector from 0: the first use, at 4, erases index 3,
        // "* Snow".
        model.erase(model.begin() + (at - 1));
        EXPECT_EQ(s.gl().item, model);
        EXPECT_EQ(s.gl().select, 0);
        EXPECT_EQ(s.gl().item_select, 0);
        EXPECT_EQ(s.gl().item_page, 0);
        ASSERT_NE(s.result(), nullptr);
        EXPECT_GT(s.gl().HP, 1);
        s.dismiss_result();
        // Back on the bar, on the same button, in the same turn.
        EXPECT_EQ(s.gl().button, ITEM);
        EXPECT_EQ(s.gl().player, 1);
        EXPECT_EQ(s.gl().huihe, 0);
    }
    EXPECT_TRUE(s.gl().item.empty());
    // The bar still stands on ITEM, so Z alone would open it; with the list empty, select stays 0
    // and no sound plays.
    s.key(Key::Z);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_FALSE(s.played("bi"));
    EXPECT_FALSE(s.game.find<Item>()->draw_item);
}

TEST(Items, HealsUpToTheCapsWhateverTheStartingValues) {
    struct Case {
        int down;  // position below the first entry
        double hp, kr;
        double want_hp, want_kr;
        std::string text;
    };
    const Case cases[] = {
        {0, 1, 1, 120, 120, "* You have restored all your HP"},
        {0, 119.4, 119.8, 120, 120, "* You have restored all your HP"},
        {0, 120, 120, 120, 120, "* You have restored all your HP"},
        {1, 10, 15, 110, 115, "* It's better to eat dry\nyou recover 100HP"},
        {1, 30, 30, 120, 120, "* It's better to eat dry\nyou recover 100HP"},
        {2, 10, 20, 90, 100, "* You eat the steak\n you recover 80HP"},
        {3, 10, 20, 80, 90, "* You eat the Snow\n you recover 70HP"},
        {4, 10, 20, 65, 75, "* You restore 55HP"},
        {4, 120, 120, 120, 120, "* You restore 55HP"},
    };
    // HP and kr gain the same amount and stop at 120 separately: Noodles take 10 and 15 to 110 and
    // 115, but 30 and 30 both to 120.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " from HP " + std::to_string(c.hp));
        PlayerTurn s;
        s.open(ITEM);
        for (int i = 0; i < c.down; ++i) s.key(Key::Down);
        // Set after the menu is open and the entry chosen, so that the frames spent getting there
        // cannot alter the starting values.
        s.gl().HP = c.hp;
        s.gl().kr = c.kr;
        s.key(Key::Z);
        EXPECT_DOUBLE_EQ(s.gl().HP, c.want_hp);
        EXPECT_DOUBLE_EQ(s.gl().kr, c.want_kr);
        ASSERT_NE(s.result(), nullptr);
        EXPECT_EQ(s.result()->text, c.text);
        EXPECT_EQ(s.result()->text_spd, c.down == 0 ? 5 : 2);
        EXPECT_EQ(s.result()->b, 10);
    }
}

TEST(Items, SelectionStopsAtBothEndsButStillClicks) {
    PlayerTurn s;
    s.open(ITEM);
    s.key(Key::Up);
    EXPECT_EQ(s.gl().item_select, 1);
    EXPECT_TRUE(s.played("di"));
    // Seven presses reach the eighth entry; the other two must leave it there, and the last one
    // still clicks.
    for (int i = 0; i < 9; ++i) s.key(Key::Down);
    EXPECT_EQ(s.gl().item_select, 8);
    EXPECT_EQ(s.gl().item_page, 8);
    EXPECT_TRUE(s.played("di"));
}

TEST(Acts, ResultTextPinsTheMenusUntilZ) {
    PlayerTurn s;
    s.open(ACT);
    s.key(Key::Z);  // "* Simple mode"
    ASSERT_NE(s.result(), nullptr);
    EXPECT_EQ(s.gl().p_alp, 0);
    s.run(2);
    // While it types, nothing on the bar answers.
    EXPECT_EQ(s.gl().player, 0);
    s.key(Key::Z);
    s.key(Key::Left);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_EQ(s.gl().button, ACT);
    EXPECT_FALSE(s.game.find<Act>()->act);
    // Complete, then dismiss: the same Z does not reopen the menu.
    s.key(Key::X);
    // Without this pause the Z below would fall inside the debounce that X started.
    s.settle();
    s.key(Key::Z);
    EXPECT_EQ(s.result(), nullptr);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_EQ(s.gl().player, 1);
    EXPECT_EQ(s.gl().p_alp, 1);
    EXPECT_EQ(s.gl().s_act, 4);
    EXPECT_EQ(s.game.find<Act>()->a, 0);
    s.settle();
    s.key(Key::Z);
    EXPECT_EQ(s.gl().select, ACT);
}

TEST(Acts, GridMovesAndClampsAfterAllKeys) {
    struct Case {
        int from;
        Key key;
        int to;
    };
    const Case cases[] = {
        {1, Key::Down, 3},  {2, Key::Down, 3},  {3, Key::Down, 3}, {1, Key::Up, 1},   {2, Key::Up, 1},
        {3, Key::Up, 1},    {1, Key::Right, 2}, {2, Key::Right, 3}, {3, Key::Right, 3}, {2, Key::Left, 1},
        {1, Key::Left, 1},
    };
    // The expected moves amount to a step of 1 for Left and Right and 2 for Up and Down, held
    // within 1 to 3: Down from 2 gives 4, cut to 3, and Up from 2 gives 0, raised to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " key " + std::string(kKeyNames[int(c.key)]));
        PlayerTurn s;
        s.open(ACT);
        s.gl().act_select = c.from;
        s.key(c.key);
        EXPECT_EQ(s.gl().act_select, c.to);
        // A press that leaves the selection where it was clicks just the same.
        EXPECT_EQ(s.plays("di"), 1);
    }
}

TEST(Acts, ZWithAnArrowChoosesBeforeTheMoveInActAndAfterItInItem) {
    PlayerTurn act;
    act.open(ACT);
    // Both keys arrive on one frame with entry 1 selected. If the move came first, entry 2 would
    // be chosen and the text would be the one for normal attack power.
    act.keys({Key::Z, Key::Right});
    ASSERT_NE(act.result(), nullptr);
    EXPECT_EQ(act.result()->text, "* vass attack power decreased");
    EXPECT_EQ(act.gl().reduction, 1);

    PlayerTurn item;
    item.open(ITEM);
    // Down moves from Pie to Noodles before Z uses the entry, so Pie stays in front and seven
    // items remain.
    item.keys({Key::Z, Key::Down});
    EXPECT_EQ(item.gl().item.front(), "* Pie");
    EXPECT_EQ(item.gl().item.size(), 7u);
    ASSERT_NE(item.result(), nullptr);
    EXPECT_EQ(item.result()->text, "* It's better to eat dry\nyou recover 100HP");
}

TEST(Menus, XWithZClosesAndChoosesNothing) {
    for (int button : {FIGHT, ACT, ITEM, MERCY}) {
        SCOPED_TRACE("button " + std::to_string(button));
        PlayerTurn s;
        s.open(button);
        ASSERT_EQ(s.gl().select, button);
        // X has to win over Z on the same frame: the menu closes, its selection returns to 0, and
        // no board, result text or used item is left behind.
        s.keys({Key::X, Key::Z});
        EXPECT_EQ(s.gl().select, 0);
        EXPECT_EQ(s.game.count<Fight1>(), 0);
        EXPECT_EQ(s.result(), nullptr);
        EXPECT_EQ(s.gl().item.size(), 8u);
        EXPECT_EQ(s.gl().fig_select, 0);
        EXPECT_EQ(s.gl().act_select, 0);
        EXPECT_EQ(s.gl().item_select, 0);
        EXPECT_EQ(s.gl().mec_select, 0);
        EXPECT_EQ(s.gl().player, 1);
    }
}

TEST(Menus, DebounceHoldsItemAndMercyButNotFightOrAct) {
    struct Case {
        int button;
        bool opens;
    };
    for (Case c : {Case{FIGHT, true}, Case{ACT, true}, Case{ITEM, false}, Case{MERCY, false}}) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        PlayerTurn s;
        s.to_button(c.button);
        s.settle();
        // Set by hand after settle has run out any earlier debounce, so this value alone decides
        // whether Z is held back.
        s.gl().wait = 1;
        s.key(Key::Z);
        EXPECT_EQ(s.gl().select, c.opens ? c.button : 0);
        EXPECT_EQ(s.played("bi"), c.opens);
    }
    // Inside a menu, X during the debounce closes FIGHT and ACT only.
    for (Case c : {Case{FIGHT, true}, Case{ACT, true}, Case{ITEM, false}, Case{MERCY, false}}) {
        SCOPED_TRACE("closing " + std::to_string(c.button));
        PlayerTurn s;
        s.open(c.button);
        s.gl().wait = 1;
        s.key(Key::X);
        // Here opens means that the key gets through: FIGHT and ACT close and give 0, while ITEM
        // and MERCY keep their own number.
        EXPECT_EQ(s.gl().select, c.opens ? 0 : c.button);
    }
}

TEST(Menus, TheOpeningZNeverAlsoChooses) {
    for (int button : {FIGHT, ACT, ITEM}) {
        SCOPED_TRACE("button " + std::to_string(button));
        PlayerTurn s;
        s.to_button(button);
        // Pressed without the pause that open adds, so the second Z comes on the very next frame.
        s.key(Key::Z);
        s.key(Key::Z);  // still inside the debounce
        EXPECT_EQ(s.gl().select, button);
        EXPECT_EQ(s.game.count<Fight1>(), 0);
        EXPECT_EQ(s.result(), nullptr);
    }
}

TEST(Mercy, ShowsItsLineAndZDoesNothing) {
    PlayerTurn s;
    s.open(MERCY);
    EXPECT_EQ(s.gl().mec_select, 1);
    const Global before = s.gl();
    s.key(Key::Z);
    s.settle();
    EXPECT_EQ(s.gl().select, MERCY);
    EXPECT_EQ(s.gl().mec, before.mec);
    EXPECT_EQ(s.result(), nullptr);
    s.key(Key::X);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_EQ(s.gl().mec_select, 0);
    EXPECT_TRUE(s.played("bi"));
}

std::string check_text(PlayerTurn& s) {
    s.open(ACT);
    s.key(Key::Down);  // "* check", bottom left
    s.key(Key::Z);
    return s.result() ? s.result()->text : std::string("(no result)");
}

TEST(Acts, CheckTellsTheOldStoryUntilTurnFourAndTheNewOneAfter) {
    const std::string before = "vass，ATK：3 DEF：3 former puppet";
    const std::string after =
        "vass，ATK：3 DEF：3 Current status:\nCompletely lost connection and \nfully generated autonomous consciousness";
    for (int huihe : {0, 2, 4, 6, 8, 14}) {
        SCOPED_TRACE("turn " + std::to_string(huihe));
        PlayerTurn s(1, huihe);
        // The turns tried are even, so the change falls between 4 and 6: turns 0, 2 and 4 expect
        // the old text, 6, 8 and 14 the new one.
        EXPECT_EQ(check_text(s), huihe < 5 ? before : after);
        EXPECT_EQ(s.result()->b, 10);
    }
}

TEST(Acts, SimpleModeHoldsAcrossTurnsUntilNormalMode) {
    PlayerTurn s;
    s.open(ACT);
    s.key(Key::Z);
    s.dismiss_result();
    EXPECT_EQ(s.gl().reduction, 1);
    for (int huihe : {2, 4}) {
        // An exchange moves huihe on by 2, so the two passes end on turns 2 and 4. The mode chosen
        // on turn 0 has to survive the strike, the dodge and the teardown.
        ASSERT_TRUE(s.fight_through());
        EXPECT_EQ(s.gl().huihe, huihe);
        EXPECT_EQ(s.gl().reduction, 1) << "turn " << huihe;
    }
    s.open(ACT);
    // Entry 2, right of simple mode, is the one that sets reduction back to 0.
    s.key(Key::Right);
    s.key(Key::Z);
    ASSERT_NE(s.result(), nullptr);
    EXPECT_EQ(s.result()->text, "* Vass' attack power has become normal");
    EXPECT_EQ(s.gl().reduction, 0);
}

}  // namespace
}  // namespace vl::test
