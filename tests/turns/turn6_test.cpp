// Enemy turn 6: bones along the top and the floor of a wider box, the heart
// flung to the ceiling while the screen shows upside down from 820 to 1250,
// the blasters from the top corners, the spinning star and the last beam.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "hazards/bone.h"
#include "hazards/gb.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

constexpr int kTurn6 = 11;

// The mean screen row of the pixels the heart's colour paints, or -1.
double heart_row(const Canvas& c, Rgb colour) {
    const Picture& p = c.screen();
    double sum = 0;
    int n = 0;
    for (int y = 0; y < Picture::kHeight; ++y)
        for (int x = 0; x < Picture::kWidth; ++x) {
            const std::uint8_t* px = &p.rgba[static_cast<std::size_t>(y * Picture::kWidth + x) * 4];
            if (px[0] == colour.r && px[1] == colour.g && px[2] == colour.b) {
                sum += y;
                ++n;
            }
        }
    return n ? sum / n : -1;
}

TEST(Turn6, UpsideDownFrom820To1250WithTheHeartOnTheCeiling) {
    LateTurn s(kTurn6);
    s.run_through(1310, [&](int clock) {
        ASSERT_EQ(s.game.view.angle, clock >= 820 && clock < 1250 ? 180 : 0) << clock;
        if (clock == 120 || clock == 1250) {
            EXPECT_EQ(s.gl().soul, 2) << clock;
            EXPECT_EQ(s.gl().s_head, 3) << clock;
        }
        if (clock == 820) {
            EXPECT_TRUE(s.played("shua"));
            EXPECT_EQ(s.gl().f_w, 140);
            EXPECT_EQ(s.gl().f_h, 140);
            EXPECT_EQ(s.gl().soul, 3);
            EXPECT_EQ(s.gl().s_head, 1);
        }
        if (clock == 849) s.draw = true;
        if (clock == 850) {
            s.draw = false;
            // Flung to the top of the box in the room, which the turned
            // screen shows below the box's centre.
            EXPECT_NEAR(s.soul().y, 320 - 70 + 7, 1e-9);
            const double row = heart_row(s.canvas, colors::blue);
            EXPECT_GT(row, 480 - 320) << "the heart should show below the box's centre";
            EXPECT_NEAR(row, 480 - s.soul().y, 8);
        }
        if (clock == 950) {
            EXPECT_EQ(s.gl().soul, 1);
        }
    });
    EXPECT_EQ(s.gl().huihe, kTurn6 + 1);
    EXPECT_EQ(s.game.view.angle, 0);
}

TEST(Turn6, BonesAcrossTheBoxTheStarAndTheBlasters) {
    LateTurn s(kTurn6);
    using Plain = std::tuple<int, double, double, double, double>;  // clock, x, y, speed, direction
    std::vector<Plain> plain;
    std::vector<std::tuple<int, double>> star;  // clock, rotation
    using Blaster = std::tuple<int, double, double, double, double, double, double, double>;
    std::vector<Blaster> blasters;  // clock, start, scale, rotation, target, target rotation
    s.run_through(1310, [&](int clock) {
        for (const Bone* b : s.made<Bone>()) {
            if (b->depth == -11111) continue;  // under the command bar
            EXPECT_EQ(b->b_color, colors::white) << clock;
            EXPECT_EQ(b->depth, -111) << clock;
            EXPECT_EQ(b->xscale, 1) << clock;
            if (b->mods == 0) {
                EXPECT_EQ(b->yscale, 2) << clock;
                EXPECT_EQ(b->rotation, 0) << clock;
                plain.emplace_back(clock, b->xprevious, b->yprevious, b->speed, b->direction);
            } else {
                EXPECT_EQ(b->mods, 5) << clock;
                EXPECT_EQ(b->x, 320) << clock;
                EXPECT_EQ(b->y, 320) << clock;
                EXPECT_EQ(b->i_y, 8) << clock;
                EXPECT_EQ(b->over, 300) << clock;
                star.emplace_back(clock, b->rotation);
            }
        }
        for (const Gb* g : s.made<Gb>())
            blasters.emplace_back(clock, g->xprevious, g->yprevious, g->xscale, g->rotation, g->g_x, g->g_y, g->g_agl);
    });

    std::vector<Plain> want = {{50, 200, 280, 4.5, 0}, {50, 440, 360, 4.5, 180}, {60, 440, 400, 2, 180}};
    for (int t = 90; t <= 750; t += 30) {
        want.emplace_back(t, 170, 280, 2, 0);
        const bool higher = t == 210 || t == 390 || t == 570 || t == 750;
        want.emplace_back(t, 440, higher ? 380 : 400, 2, 180);
    }
    want.insert(want.end(), {{830, 170, 260, 4.3, 0}, {830, 140, 230, 4.3, 0}, {830, 470, 260, 4.3, 180},
                             {830, 500, 230, 4.3, 180}});
    EXPECT_EQ(plain, want);
    EXPECT_EQ(star, (std::vector<std::tuple<int, double>>{{950, 135}, {950, 90}, {950, 45}, {950, 0}}));
    const std::vector<Blaster> want_blasters = {{860, 0, 0, 0.9, 45, 230, 280, 300},
                                                {860, 640, 0, 0.9, 315, 410, 280, 60},
                                                {1230, 640, 0, 0.8, 0, 410, 390, 90}};
    EXPECT_EQ(blasters, want_blasters);
}

}  // namespace
}  // namespace vl::test
