// The intro's attack: what comes at which clock, the two lanes of its
// diagonal bones and their colours, the walls that run out of rise, the
// aimed blasters and the finale.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Runs the intro's attack with a seeded random source and compares what it spawned against tables
// of clocks, positions and colours. Each test plays the battle to a chosen clock through a
// recorded session, then reads two sources: the log, whose copies keep each hazard as it stood at
// the end of its spawning frame, and the live game, which shows where hazards have moved or
// whether they are gone. The clock only runs forward, so checks on live entities have to follow
// its order, while the log can be asked about earlier clocks at any point.
AttackSession intro_run(std::uint64_t seed, int to_clock) {
    AttackSession s(seed);
    s.to_intro_attack();
    s.to_clock(to_clock);
    return s;
}

TEST(IntroAttack, EveryHazardComesAtItsClock) {
    const AttackSession s = intro_run(3, 930);
    using Counts = std::array<int, 3>;  // walls, bones, blasters
    const std::map<int, Counts> expected = {
        {20, {2, 0, 0}},  {40, {0, 1, 0}},  {70, {0, 1, 0}},  {75, {0, 1, 0}},  {105, {0, 1, 0}},
        {110, {0, 1, 0}}, {140, {0, 1, 0}}, {145, {0, 1, 0}}, {170, {0, 1, 1}}, {200, {0, 1, 0}},
        {210, {2, 0, 0}}, {260, {0, 2, 0}}, {350, {0, 0, 1}}, {395, {4, 0, 0}}, {440, {0, 2, 1}},
        {485, {4, 0, 0}}, {530, {0, 2, 1}}, {575, {4, 0, 0}}, {610, {0, 2, 1}}, {655, {0, 0, 1}},
        {860, {4, 6, 0}},
    };
    // Indexing a new clock creates three zero counts, so the map ends up holding just the clocks
    // at which something spawned. Comparing whole maps therefore also fails on a hazard at an
    // unlisted clock.
    std::map<int, Counts> seen;
    for (int c : s.spawn_clocks<BoneWall>()) ++seen[c][0];
    for (int c : s.spawn_clocks<Bone>()) ++seen[c][1];
    for (int c : s.spawn_clocks<Gb>()) ++seen[c][2];
    EXPECT_EQ(seen, expected);
}

// The lane follows from the position in the clock list: even places start at x 470 and odd ones at
// 340, so clock 40 is place 0 at 470 and clock 70 is place 1 at 340. The start is read from
// xprevious because x has already moved by one step at speed 6 when the copy is taken.
TEST(IntroAttack, DiagonalBonesTakeTheTwoLanesInTurnAndTheLastIsWhite) {
    std::set<std::array<int, 3>> colours;
    for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
        const AttackSession s = intro_run(seed, 200);
        const int clocks[] = {40, 70, 75, 105, 110, 140, 145, 170, 200};
        for (int i = 0; i < 9; ++i) {
            const auto bones = s.spawned<Bone>(clocks[i]);
            ASSERT_EQ(bones.size(), 1u) << clocks[i];
            const Bone& b = *bones[0];
            EXPECT_EQ(b.xprevious, i % 2 == 0 ? 470 : 340) << clocks[i];
            EXPECT_EQ(b.yprevious, 230);
            EXPECT_EQ(b.yscale, 2);
            EXPECT_EQ(b.rotation, 45);
            EXPECT_EQ(b.speed, 6);
            EXPECT_EQ(b.direction, 225);
            EXPECT_EQ(b.depth, -111);
            EXPECT_TRUE(b.b_color == colors::white || b.b_color == colors::orange || b.b_color == colors::cyan);
            // The ninth bone is kept out of the set. It is white on every seed and would otherwise
            // supply white even if the random draws never did.
            if (i == 8) EXPECT_EQ(b.b_color, colors::white);
            else colours.insert({b.b_color.r, b.b_color.g, b.b_color.b});
        }
    }
    EXPECT_EQ(colours.size(), 3u) << "the first eight draw among white, orange and cyan";
}

TEST(IntroAttack, WallsHoldWhereTheirRiseEnds) {
    // Ten steps of 8 bring the corner walls of 20 to (250, 250) and, short of
    // its target, (390, 390); the walls of 210 stop at (350, 280) and on
    // their target (250, 440) by 230.
    AttackSession s(1);
    s.to_intro_attack();
    // The walls spawn at 20 and need ten steps, so by 35 they have been at rest for a few frames.
    s.to_clock(35);
    std::vector<std::array<double, 2>> at;
    s.game.each<BoneWall>([&](const BoneWall& w) { at.push_back({w.x, w.y}); });
    EXPECT_EQ(at, (std::vector<std::array<double, 2>>{{250, 250}, {390, 390}}));
    for (const BoneWall* w : s.spawned<BoneWall>(20)) {
        EXPECT_EQ(w->depth, -222);
        EXPECT_EQ(w->kuang, 1);
        EXPECT_EQ(w->wait_time, 200);
        EXPECT_EQ(w->yscale, 1.5);
    }

    s.to_clock(230);
    at.clear();
    s.game.each<BoneWall>([&](const BoneWall& w) {
        // Ids grow in creation order, so the last id of clock 20 separates the later walls from
        // the first two, which may still be in the battle at 230.
        if (w.id > s.spawned<BoneWall>(20).back()->id) at.push_back({w.x, w.y});
    });
    EXPECT_EQ(at, (std::vector<std::array<double, 2>>{{350, 280}, {250, 440}}));
}

TEST(IntroAttack, AimedBlastersStartOnTheTopEdgeAndStopOnTheLineY100) {
    const AttackSession s = intro_run(9, 655);
    std::set<double> starts;
    // The last clock listed is also where the run stops; the frame that brings the clock to 655 is
    // logged before the loop ends, so its blaster is included.
    for (int c : {350, 440, 530, 610, 655}) {
        const auto gbs = s.spawned<Gb>(c);
        ASSERT_EQ(gbs.size(), 1u) << c;
        const Gb& gb = *gbs[0];
        EXPECT_EQ(gb.ang, 1) << c;
        EXPECT_EQ(gb.yprevious, 0);
        EXPECT_GE(gb.xprevious, 0);
        EXPECT_LT(gb.xprevious, 640);
        EXPECT_GE(gb.g_x, 100);
        EXPECT_LT(gb.g_x, 540);
        EXPECT_EQ(gb.g_y, 100);
        EXPECT_EQ(gb.xscale, 0.6);
        EXPECT_EQ(gb.yscale, 0.6);
        starts.insert(gb.xprevious);
    }
    EXPECT_EQ(starts.size(), 5u) << "each draws its own start";

    // The reference outlives the temporary vector because the log owns the copy it points to. This
    // blaster has ang 0 and fixed numbers, unlike the five above, whose start and stop are only
    // checked against ranges.
    const Gb& corner = *s.spawned<Gb>(170).at(0);
    EXPECT_EQ(corner.ang, 0);
    EXPECT_EQ(corner.xprevious, 640);
    EXPECT_EQ(corner.g_x, 420);
    EXPECT_EQ(corner.g_y, 220);
    EXPECT_EQ(corner.g_agl, 135);
    EXPECT_EQ(corner.xscale, 0.8);
}

TEST(IntroAttack, PokesAndTheFinale) {
    AttackSession s = intro_run(1, 858);
    struct Poke {
        int clock;
        double x, y, rotation;
    };
    const Poke pokes[] = {
        {440, 215, 320, 90}, {440, 425, 320, 90}, {530, 320, 215, 0},
        {530, 320, 425, 0},  {610, 215, 320, 90}, {610, 425, 320, 90},
    };
    for (const Poke& p : pokes) {
        const auto bones = s.spawned<Bone>(p.clock);
        // Finding one matching bone is enough here, since the order within a clock does not matter
        // and the count of two per clock is checked by the first test.
        const bool found = std::any_of(bones.begin(), bones.end(), [&](const Bone* b) {
            return b->x == p.x && b->y == p.y && b->rotation == p.rotation && b->mods == 2 && b->i_y == 3.3 &&
                   b->over == 10;
        });
        EXPECT_TRUE(found) << p.clock << " at " << p.x << "," << p.y;
    }

    // The cross of 260 never meets its target and is gone in its 599th
    // frame, just before the finale.
    const auto crosses = [&] {
        int n = 0;
        s.game.each<Bone>([&](const Bone& b) { n += b.mods == 1; });
        return n;
    };
    EXPECT_EQ(crosses(), 2);
    // This runs exactly one frame, from 858 to 859, which is 599 frames after 260, so the two
    // counts pin the removal to a single frame.
    s.to_clock(859);
    EXPECT_EQ(crosses(), 0);
    s.to_clock(860);

    const auto walls = s.spawned<BoneWall>(860);
    ASSERT_EQ(walls.size(), 4u);
    for (const BoneWall* w : walls) EXPECT_EQ(w->wait_time, 20);
    const auto bones = s.spawned<Bone>(860);
    ASSERT_EQ(bones.size(), 6u);
    int crossed = 0;
    for (const Bone* b : bones) {
        EXPECT_EQ(b->mods, 2);
        EXPECT_EQ(b->over, 40);
        // Position tells the two groups apart: the two bones centred on (320, 320) extend with i_y
        // 5, the other four with 3.3.
        if (b->x == 320 && b->y == 320) {
            ++crossed;
            EXPECT_EQ(b->i_y, 5);
            EXPECT_TRUE(b->rotation == 135 || b->rotation == 45);
        } else {
            EXPECT_EQ(b->i_y, 3.3);
        }
    }
    EXPECT_EQ(crossed, 2);
}

}  // namespace
}  // namespace vl::test
