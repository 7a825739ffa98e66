// The box: its easing rates, the debug hue's cycle, the mask it leaves in the
// frame's alpha channel for the rest of the frame, and the debug overlay.
#include <gtest/gtest.h>

#include <cmath>

#include "support/battle.h"

namespace vl::test {
namespace {

std::uint8_t alpha_at(const Picture& p, int x, int y) {
    return p.rgba[(static_cast<std::size_t>(y) * Picture::kWidth + static_cast<std::size_t>(x)) * 4 + 3];
}
Rgb rgb_at(const Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * Picture::kWidth + static_cast<std::size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// A box asked for 140 x 140 before its first step, as after any change of
// target: the width is within 1 % after 21 frames, the height after 44.
TEST(Box, EasesToItsTargetWidthTwiceAsFastAsItsHeight) {
    BattleSession s;
    s.to_player_turn(6);
    s.gl().energy = 100;
    s.gl().f_w = 140;
    s.gl().f_h = 140;
    const Kuang& box = s.kuang();
    int width_frames = 0, height_frames = 0;
    for (int n = 1; n <= 60; ++n) {
        s.frame();
        if (!width_frames && std::fabs(box.width - 140) <= 1.4) width_frames = n;
        if (!height_frames && std::fabs(box.height - 140) <= 1.4) height_frames = n;
    }
    EXPECT_EQ(width_frames, 21);
    EXPECT_EQ(height_frames, 44);
    EXPECT_LT(box.width, 140);  // geometric: never quite there
}

TEST(Box, FollowsANewCentreAtTheWidthsRate) {
    BattleSession s;
    s.to_player_turn(6);
    s.frame();
    s.gl().f_y = 230;
    const double y0 = s.kuang().y;
    s.frame();
    EXPECT_NEAR(s.kuang().y, y0 + (230 - y0) / 5, 1e-9);
}

TEST(Box, DebugHueClimbsTo254AndFallsBackToZero) {
    BattleSession s;
    s.to_player_turn(6);
    struct Sample {
        int frame;
        double ee;
    };
    int n = 0;
    for (const Sample& sm : {Sample{1, 2}, Sample{127, 254}, Sample{128, 252}, Sample{254, 0}, Sample{255, 2}}) {
        s.run(sm.frame - n);
        n = sm.frame;
        EXPECT_EQ(s.kuang().ee, sm.ee) << sm.frame;
    }
}

TEST(Box, MaskIsOneOnlyInsideAndNothingDrawnAfterTheBoxChangesIt) {
    BattleSession s;
    s.to_player_turn(0);  // a flavour line types over the box, the heart sits on FIGHT
    s.draw = true;
    s.run(80);
    const Kuang& box = s.kuang();
    const Picture& f = s.canvas.room_frame();
    const int left = static_cast<int>(std::ceil(box.x - box.width / 2));
    const int top = static_cast<int>(std::ceil(box.y - box.height / 2));
    EXPECT_EQ(alpha_at(f, 320, 320), 255);
    EXPECT_EQ(alpha_at(f, left + 1, top + 1), 255);
    EXPECT_EQ(alpha_at(f, left - 3, top + 10), 0);  // on the border
    EXPECT_EQ(alpha_at(f, 20, 20), 0);
    EXPECT_EQ(alpha_at(f, 45, 453), 0);  // under the heart and the FIGHT button
    EXPECT_EQ(rgb_at(f, left - 3, top + 10), colors::white);
    EXPECT_EQ(rgb_at(f, 320, 380), colors::black);  // interior below the text
}

TEST(Box, DebugOverlayInTheHueOfTheFrame) {
    for (const bool debug : {false, true}) {
        BattleSession s(1, WorldConfig{.debug = debug});
        s.to_player_turn(6);
        s.gl().energy = 100;
        s.draw = true;
        s.run(10);
        const Rgb hue = make_color_hsv(s.kuang().ee, 255, 255);
        int hue_pixels = 0;
        for (int y = 25; y < 130; ++y)
            for (int x = 25; x < 110; ++x)
                if (rgb_at(s.canvas.room_frame(), x, y) == hue) ++hue_pixels;
        if (debug) EXPECT_GT(hue_pixels, 50);
        else EXPECT_EQ(hue_pixels, 0);
    }
}

}  // namespace
}  // namespace vl::test
