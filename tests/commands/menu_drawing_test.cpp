// The ITEM menu's three-line window, read back from the drawn screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_turn.h"

namespace vl::test {
namespace {

// The first row in [y0, y1) with a lit pixel between x0 and x1, or -1.
int top_lit_row(const Picture& p, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto* px = &p.rgba[static_cast<std::size_t>((y * Picture::kWidth + x) * 4)];
            if (px[0] > 40 || px[1] > 40 || px[2] > 40) return y;
        }
    return -1;
}

// The ITEM menu on `entries`, with entry `selected` (from 1) chosen, drawn
// once the box has settled at its player-turn size.
Picture item_window(const std::vector<std::string>& entries, int selected) {
    PlayerTurn s;
    s.run(60);
    s.gl().item = entries;
    s.open(3);
    for (int i = 1; i < selected; ++i) s.key(Key::Down);
    s.game.draw(s.canvas);
    return s.canvas.screen();
}

// Where the small, faint neighbours stand: above from y 270, below from 350,
// left edge at x 120.
constexpr int kX0 = 120, kX1 = 300;

TEST(ItemWindow, WithTwoEntriesTheOneAboveStandsTenPixelsLower) {
    const int two = top_lit_row(item_window({"* steak", "* hero"}, 2), kX0, kX1, 264, 300);
    const int three = top_lit_row(item_window({"* steak", "* hero", "* Snow"}, 2), kX0, kX1, 264, 300);
    ASSERT_GE(three, 270);
    EXPECT_EQ(two - three, 10);
}

TEST(ItemWindow, NeighboursShowOnlyWhereTheyExist) {
    const std::vector<std::string> seven{"* Noodles", "* steak", "* Snow", "* hero", "* hero", "* hero", "* hero"};
    struct Case {
        int selected;
        bool above, below;
    };
    for (Case c : {Case{1, false, true}, Case{6, true, true}, Case{7, true, false}}) {
        SCOPED_TRACE("selected " + std::to_string(c.selected));
        const Picture p = item_window(seven, c.selected);
        EXPECT_EQ(top_lit_row(p, kX0, kX1, 264, 300) >= 0, c.above);
        EXPECT_EQ(top_lit_row(p, kX0, kX1, 346, 375) >= 0, c.below);
        EXPECT_GE(top_lit_row(p, 100, kX1, 306, 340), 306);  // the chosen one, always
    }
}

}  // namespace
}  // namespace vl::test
