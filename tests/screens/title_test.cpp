// The title screen: Z from the very first frame, the caption and pointer,
// the prompt's hue sweep, the decoration's pulse and the opening sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "screens/bt_start.h"
#include "screens/jb_start.h"
#include "screens/sur.h"
#include "support/session.h"

namespace vl {
namespace {

TEST(Title, ZOnTheFirstFrameStartsTheBattle) {
    test::Session s;
    ASSERT_EQ(s.game.room(), "title");
    s.press(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.room(), "fight1");
    // The rest of that frame still ran.
    EXPECT_EQ(s.game.caption(), "Vorlumen!");
    EXPECT_EQ(s.game.pointer_image(), 0);
}

TEST(Title, ZRemovesAGlitchOverlayAndItsPicture) {
    test::Session s;
    s.draw = true;
    const auto sur_id = s.game.create<Sur>(0, 0, 0).id;
    s.frame();
    ASSERT_TRUE(s.canvas.surface_exists(sur_id));
    s.press(Key::Z);
    s.frame();
    EXPECT_EQ(s.game.room(), "fight1");
    EXPECT_EQ(s.game.count<Sur>(), 0);
    EXPECT_FALSE(s.canvas.surface_exists(sur_id));
}

TEST(Title, StartPlaysOnEntryAndNothingStopsItInTheBattle) {
    test::Session s;
    s.frame();  // the launch's room entry is reported with the first frame
    EXPECT_EQ(s.plays("start"), 1);
    s.press(Key::Z);
    s.frame();
    ASSERT_EQ(s.game.room(), "fight1");
    for (int i = 0; i < 120; ++i) {
        s.frame();
        for (const auto& e : s.last_sounds)
            EXPECT_FALSE(e.type == SoundEvent::Type::Stop && e.name == "start") << "frame " << i;
    }
}

TEST(Title, PromptHueSweepsBetweenZeroAnd254) {
    test::Session s;
    std::vector<int> hue;
    for (int i = 0; i < 600; ++i) {
        s.frame();
        hue.push_back(s.game.find<BtStart>()->d);
    }
    EXPECT_EQ(*std::min_element(hue.begin(), hue.end()), 0);
    EXPECT_EQ(*std::max_element(hue.begin(), hue.end()), 254);
    EXPECT_EQ(hue[0], 2);
    EXPECT_EQ(hue[126], 254);   // frame 127
    EXPECT_EQ(hue[127], 252);
    EXPECT_EQ(hue[253], 0);     // frame 254: turns upward as it lands on 0
    EXPECT_EQ(hue[254], 2);
    for (std::size_t i = 254; i < hue.size(); ++i) EXPECT_EQ(hue[i], hue[i - 254]) << "frame " << i + 1;
}

TEST(Title, DecorationPulsesBetweenPointThreeAndPointFive) {
    test::Session s;
    double lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i) {
        s.frame();
        const double a = s.game.find<JbStart>()->alpha;
        if (i == 0) {
            EXPECT_DOUBLE_EQ(a, 0.4 + 0.1 * std::sin(0.001));
        }
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_NEAR(lo, 0.3, 1e-3);
    EXPECT_NEAR(hi, 0.5, 1e-3);
}

}  // namespace
}  // namespace vl
