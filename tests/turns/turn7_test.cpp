// Enemy turn 7: the waves of the gravity corridor and its flip beats, the
// snaking rain between two walls with its 3-frame cuts, the spinning cross
// with sixteen volleys and their colour bones, and the closing blaster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "heart/soul_blue.h"
#include "screens/black.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Plays the turn that huihe numbers 13 in four runs, each from the start and each watching one
// stretch: the waves and the flips up to 769, the rain up to 1049, and the cross with its volleys
// up to 1690. The lambda given to run_through checks the spawns of the current frame through made
// and copies what is needed later into local lists. Those lists are then compared with the
// expected clocks and places. The two later tests return early from the lambda until their own
// stretch begins.
constexpr int kTurn7 = 13;

// Walks the picture four bytes at a time and stops at the first pixel with a colour in it. The
// fourth byte is not looked at, and an empty picture counts as black.
bool all_black(const Picture& p) {
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 0 || p.rgba[i + 1] != 0 || p.rgba[i + 2] != 0) return false;
    return true;
}

TEST(Turn7, EachWaveIsEighteenBonesAtTheirPlaces) {
    using Place = std::tuple<double, double, double>;  // x, y, length
    // The first 14 bones form two rows, a roof and a floor, that bend together: the floor lies 135
    // below the roof at each x, as in 410 - 275 and 380 - 245. Two pairs with longer bones on top
    // follow. A negative x acts as a delay, since the bones move right at 3.5 a frame: the pair at
    // -260 trails the front by about 74 frames.
    const std::vector<Place> wave = {
        {0, 275, 3},    {-20, 265, 3},  {-40, 255, 3},  {-60, 245, 3},  {-80, 255, 3},  {-100, 265, 3},
        {-120, 275, 3}, {0, 410, 2},    {-20, 400, 2},  {-40, 390, 2},  {-60, 380, 2},  {-80, 390, 2},
        {-100, 400, 2}, {-120, 410, 2}, {-180, 270, 4}, {-180, 415, 2}, {-260, 225, 4}, {-260, 370, 2},
    };
    // The order in which a wave's bones are spawned does not matter here, so both sides are sorted
    // by x, then y, then length before they are compared.
    std::vector<Place> sorted_wave = wave;
    std::sort(sorted_wave.begin(), sorted_wave.end());

    LateTurn s(kTurn7);
    std::map<int, std::vector<Place>> waves;
    s.run_through(769, [&](int clock) {
        for (const Bone* b : s.made<Bone>()) {
            EXPECT_EQ(b->mods, 0);
            EXPECT_EQ(b->speed, 3.5);
            EXPECT_EQ(b->direction, 0);
            EXPECT_EQ(b->rotation, 0);
            EXPECT_EQ(b->xscale, 1);
            EXPECT_EQ(b->b_color, colors::white);
            EXPECT_EQ(b->depth, -111);
            // The bone has already moved when it is read, so its starting x is in xprevious; y can
            // be read directly because the motion is level.
            waves[clock].emplace_back(b->xprevious, b->y, b->yscale);
        }
    });
    // This has to come before the loop, because waves[clock] would add an empty entry for a
    // missing clock. Five keys, with each of the five expected clocks holding a full wave, leave
    // no room for a wave at another time.
    ASSERT_EQ(waves.size(), 5u);
    for (int clock : {50, 180, 330, 450, 600}) {
        std::vector<Place> got = waves[clock];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, sorted_wave) << clock;
    }
}

TEST(Turn7, FlipBeatsSlamShakeCutAndTurnTheView) {
    LateTurn s(kTurn7);
    s.run_through(769, [&](int clock) {
        // The view turns on the beat itself: 240 is already upside down, 379 still is, and 380 is
        // upright again. The four beats are exactly the edges of these two stretches.
        const bool upside_down = (clock >= 240 && clock < 380) || (clock >= 510 && clock < 660);
        ASSERT_EQ(s.game.view.angle, upside_down ? 180 : 0) << clock;
        const bool beat = clock == 240 || clock == 380 || clock == 510 || clock == 660;
        EXPECT_EQ(s.made<Black>().size(), beat ? 1u : 0u) << clock;
        if (beat) {
            EXPECT_EQ(s.made<SoulBlue>().size(), 1u) << clock;
            EXPECT_EQ(s.plays("shua"), 2) << clock;  // the turn's and the cut's
            EXPECT_EQ(s.gl().s_head, 3) << clock;
            EXPECT_EQ(s.gl().soul, 2) << clock;
        }
    });
}

TEST(Turn7, SnakingRainBetweenWallsUnderThreeFrameCuts) {
    LateTurn s(kTurn7);
    // A pair is kept as its middle and width, which separates the snaking from the widening. Bones
    // at 265 and 370 give a mid of 317.5 and a gap of 105, the first drop at 780.
    struct Pair {
        int clock;
        double mid, gap;
    };
    std::vector<Pair> pairs;
    std::set<int> covered;
    std::vector<const BoneWall*> walls;
    bool screen_black = false;
    s.run_through(1049, [&](int clock) {
        if (clock < 770) return;
        // This counts the cuts that are present, not those made in this frame, because a cut has
        // to be seen through all its frames.
        if (s.game.count<Black>() > 0) covered.insert(clock);
        const auto bones = s.made<Bone>();
        // The loop below reads bones two at a time, so an odd count would make it reach past the
        // end.
        ASSERT_EQ(bones.size() % 2, 0u) << clock;
        for (std::size_t i = 0; i < bones.size(); i += 2) {
            for (const Bone* b : {bones[i], bones[i + 1]}) {
                EXPECT_EQ(b->yprevious, 0) << clock;
                EXPECT_EQ(b->speed, 10) << clock;
                EXPECT_EQ(b->direction, 270) << clock;
                EXPECT_EQ(b->rotation, 90) << clock;
                EXPECT_EQ(b->yscale, 2) << clock;
            }
            pairs.push_back({clock, (bones[i]->x + bones[i + 1]->x) / 2, bones[i + 1]->x - bones[i]->x});
        }
        if (clock == 770) {
            EXPECT_EQ(s.gl().f_w, 140);
            EXPECT_EQ(s.gl().f_h, 140);
            EXPECT_EQ(s.gl().soul, 1);
            for (const BoneWall* w : s.made<BoneWall>()) walls.push_back(w);
            ASSERT_EQ(walls.size(), 2u);
            for (const BoneWall* w : walls) {
                EXPECT_EQ(w->kuang, 0);  // with warning markers
                EXPECT_EQ(w->spd, 7);
                EXPECT_EQ(w->up_timer, 10);
                EXPECT_EQ(w->wait_time, 200);
                EXPECT_EQ(w->down_spd, 4);
                EXPECT_EQ(w->depth, -222);
                EXPECT_EQ(w->get_x, 320);
                // The walls mirror each other about y 320: they start 150 away and stop 80 away.
                // The 70 between, at 7 a frame, takes the 10 frames of up_timer.
                EXPECT_EQ(w->get_y, w->rotation == 0 ? 400 : 260);
                EXPECT_EQ(w->yprevious, w->rotation == 0 ? 470 : 190);
            }
            walls.clear();  // they are not kept past this frame
        }
        // Drawing is switched on at 880 so that the next frame is painted, and the picture is read
        // at 881, the middle frame of that cut. At other clocks it stays off.
        s.draw = clock == 880;
        if (clock == 881) screen_black = all_black(s.canvas.screen());
    });

    // Every 5 frames from 780 to 1005: 46 pairs.
    ASSERT_EQ(pairs.size(), 46u);
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].clock, 780 + 5 * static_cast<int>(i));
    const std::map<int, double> listed = {{780, 317.5}, {810, 347.5}, {870, 292.5}, {875, 292.5},
                                          {950, 372.5}, {955, 372.5}, {960, 372.5}, {1005, 332.5}};
    for (const Pair& p : pairs) {
        if (auto it = listed.find(p.clock); it != listed.end()) {
            EXPECT_EQ(p.mid, it->second) << p.clock;
        }
        // Each widening pushes both bones out by 5 and leaves the middle alone: 320 and 425 at
        // 950, 315 and 430 at 955, 310 and 435 at 960. That is why 955 and 960 count as moves of 0
        // below.
        EXPECT_EQ(p.gap, p.clock < 955 ? 105 : p.clock == 955 ? 115 : 125) << p.clock;
    }
    // The pair moves sideways 5 from drop to drop, save the repeats, the two
    // widenings and the one move of 10.
    const std::map<int, double> not_five = {{845, 0}, {875, 0}, {885, 10}, {955, 0}, {960, 0}, {990, 0}};
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const auto it = not_five.find(pairs[i].clock);
        EXPECT_EQ(std::abs(pairs[i].mid - pairs[i - 1].mid), it == not_five.end() ? 5 : it->second)
            << pairs[i].clock;
    }

    // The cuts: every 25 frames from 780 to 980 and at 1000, each 3 frames.
    std::set<int> want;
    // The last cut follows after 20 frames instead of 25, so it is listed by hand. Each start adds
    // three clocks, such as 780, 781 and 782, and the sets must match exactly, so a cut one frame
    // too long fails.
    for (int c : {780, 805, 830, 855, 880, 905, 930, 955, 980, 1000})
        for (int f = c; f < c + 3; ++f) want.insert(f);
    EXPECT_EQ(covered, want);
    EXPECT_TRUE(screen_black) << "the cut of 880 should cover the whole screen";
}

TEST(Turn7, SixteenVolleysWithTheSixtyFrameGapAndTheirColourBones) {
    LateTurn s(kTurn7);
    std::vector<int> volleys, long_bones;
    int orange = 0;
    std::vector<const Gb*> closing;
    std::vector<std::tuple<int, double, double>> cross;  // clock, rotation, target
    s.run_through(1690, [&](int clock) {
        if (clock < 1050) return;
        const auto spears = s.made<Jt>();
        if (!spears.empty()) {
            ASSERT_EQ(spears.size(), 6u) << clock;
            // A multiset ignores the order of the six spears but still counts doubles; a plain set
            // would hide two spears on the same spot.
            std::multiset<std::tuple<double, double, double>> got, want;  // start x, y, target x
            for (const Jt* j : spears) {
                got.emplace(j->x, j->y, j->g_x);
                EXPECT_EQ(j->g_y, j->y);
                EXPECT_EQ(j->spd, 7);
                EXPECT_EQ(j->depth, -121);
            }
            for (double y : {260, 320, 380}) {
                want.emplace(0, y, 200);
                want.emplace(640, y, 440);
            }
            EXPECT_EQ(got, want) << clock;
            volleys.push_back(clock);
        }
        for (const Bone* b : s.made<Bone>()) {
            // The arms of the cross are picked out by mods 1 and skip the checks below, which hold
            // for the long colour bones.
            if (b->mods == 1) {
                EXPECT_EQ(b->x, 320);
                EXPECT_EQ(b->y, 320);
                EXPECT_EQ(b->over, 500);
                cross.emplace_back(clock, b->rotation, b->i_y);
                continue;
            }
            EXPECT_EQ(b->xprevious, 540) << clock;
            EXPECT_EQ(b->y, 320) << clock;
            EXPECT_EQ(b->yscale, 10) << clock;
            EXPECT_EQ(b->speed, 5) << clock;
            EXPECT_EQ(b->direction, 180) << clock;
            ASSERT_TRUE(b->b_color == colors::orange || b->b_color == colors::cyan) << clock;
            orange += b->b_color == colors::orange;
            long_bones.push_back(clock);
        }
        if (clock == 1590) {
            const auto gbs = s.made<Gb>();
            ASSERT_EQ(gbs.size(), 1u);
            EXPECT_EQ(gbs[0]->xprevious, 0);
            EXPECT_EQ(gbs[0]->yprevious, 320);
            EXPECT_EQ(gbs[0]->xscale, 1);
            EXPECT_EQ(gbs[0]->rotation, 270);
            EXPECT_EQ(gbs[0]->g_x, 200);
            EXPECT_EQ(gbs[0]->g_y, 320);
            EXPECT_EQ(gbs[0]->g_agl, 270);
        }
    });
    EXPECT_EQ(s.gl().huihe, kTurn7 + 1);

    ASSERT_EQ(volleys.size(), 16u);
    EXPECT_EQ(volleys.front(), 1100);
    EXPECT_EQ(volleys.back(), 1580);
    // The gap of 60 comes once, after the second volley: 1100, 1130, then 1190 and on by 30 to
    // 1580, which makes 2 + 14 = 16.
    for (std::size_t i = 1; i < volleys.size(); ++i)
        EXPECT_EQ(volleys[i] - volleys[i - 1], volleys[i - 1] == 1130 ? 60 : 30) << volleys[i];
    // One long bone comes by itself at 1070 and one with each volley, 17 together. Orange must
    // therefore lie strictly between 0 and 17 for both colours to have come up.
    std::vector<int> want_long{1070};
    want_long.insert(want_long.end(), volleys.begin(), volleys.end());
    EXPECT_EQ(long_bones, want_long);
    EXPECT_GT(orange, 0);
    EXPECT_LT(orange, 17);
    EXPECT_EQ(cross, (std::vector<std::tuple<int, double, double>>{{1050, 90, 4}, {1050, 0, 4}}));
    // The last long bones are still crossing the box into the player turn.
    EXPECT_GT(s.game.count<Bone>(), 0);
}

}  // namespace
}  // namespace vl::test
