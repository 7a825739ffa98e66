// Enemy turn 1: the ceiling wall over the floor, the alternating side
// volleys in a narrowing box, the heart's modes and slams, the staircases,
// the wave of tall bones and the closing beams.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "heart/soul_di.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Plays the attack entered with huihe 1 and checks its parts in separate tests, each with a fresh
// session that starts from the attack's first clock. Spawn data comes from the logged copies,
// which stay as they were in their first frame; later positions and removals are looked up in the
// running game through a copy's reference. Since the clock cannot be turned back, each test visits
// its live checkpoints in ascending order and reads earlier spawns from the log.
constexpr int kTurn = 1;

TEST(Turn1, CeilingWallHoldsOverTheFloorAndWithdraws525FramesAfterItsSpawn) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(30);
    EXPECT_EQ(s.gl().soul, 2);
    EXPECT_EQ(s.gl().s_head, 3);
    const auto walls = s.spawned<BoneWall>(30);
    ASSERT_EQ(walls.size(), 1u);
    const BoneWall& spawned = *walls[0];
    EXPECT_EQ(spawned.kuang, 0) << "it comes with its warning marker";
    EXPECT_EQ(spawned.rotation, 180);
    EXPECT_EQ(spawned.xscale, 1);
    EXPECT_EQ(spawned.yscale, 2);

    // Looks the wall up again on each call, as the logged copy does not move with it and the live
    // wall can be gone, in which case the result is null.
    const auto ceiling = [&]() -> BoneWall* {
        return static_cast<BoneWall*>(s.game.get(spawned.ref()));
    };
    // The wall spawned at 30, so 525 frames later is 555; 554 is the last frame in which it must
    // still be at rest.
    s.to_clock(554);
    ASSERT_NE(ceiling(), nullptr);
    EXPECT_EQ(ceiling()->x, 320);
    EXPECT_EQ(ceiling()->y, 240);
    EXPECT_EQ(ceiling()->speed, 0);
    s.to_clock(555);
    EXPECT_EQ(ceiling()->speed, 8);
    EXPECT_LT(ceiling()->y, 240) << "withdraws upward";
}

TEST(Turn1, SideVolleysAlternateEvery25Frames) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(560);
    // Packs a colour into one integer so that it can take part in the ordering that the multiset
    // needs.
    const auto code = [](Rgb c) { return c.r << 16 | c.g << 8 | c.b; };
    using BoneKey = std::tuple<double, double, double, int, double>;  // x, y, length, colour, direction
    const auto key = [&](const Bone* b) {
        return BoneKey{b->xprevious, b->yprevious, b->yscale, code(b->b_color), b->direction};
    };
    const int orange = code(colors::orange), white = code(colors::white), cyan = code(colors::cyan);
    // Multisets ignore the order in which a volley was created but still count duplicates, so a
    // bone spawned twice would fail the comparison.
    const std::multiset<BoneKey> even = {{240, 360, 0.5, orange, 0}, {390, 360, 0.5, orange, 180},
                                         {240, 390, 1, white, 0},    {390, 390, 1, white, 180}};
    const std::multiset<BoneKey> odd = {{240, 365, 1.1, cyan, 0}, {390, 365, 1.1, cyan, 180}};
    for (int clock = 30; clock <= 560; ++clock) {
        std::multiset<BoneKey> got;
        for (const Bone* b : s.spawned<Bone>(clock)) {
            got.insert(key(b));
            EXPECT_EQ(b->speed, 5);
            EXPECT_EQ(b->xscale, 1);
            EXPECT_EQ(b->mods, 0);
        }
        // Beats run from 50 to 525 in steps of 25, which makes 20 volleys. Multiples of 50 take
        // the even set, so 50 is even and 75 is odd; at every other clock from 30 to 560 nothing
        // may spawn.
        const bool beat = clock >= 50 && clock <= 525 && clock % 25 == 0;
        const auto& want = !beat ? std::multiset<BoneKey>{} : clock % 50 == 0 ? even : odd;
        EXPECT_EQ(got, want) << "clock " << clock;
    }
}

TEST(Turn1, BoxNarrowsThenWidens) {
    AttackSession s;
    s.to_attack(kTurn);
    // The box loses 0.2 a frame from 75 to 400: 326 steps take 65.2 off 140 and leave 74.8. It
    // jumps back to 140 at 530, then gains 2 a frame from 850 to 895, and 46 steps give 232.
    // Entries must stay in ascending order because the loop only runs forward.
    const std::pair<int, double> widths[] = {{74, 140}, {75, 139.8}, {400, 74.8}, {529, 74.8},
                                             {530, 140}, {849, 140}, {850, 142},  {895, 232}, {1000, 232}};
    for (const auto& [clock, w] : widths) {
        s.to_clock(clock);
        // Hundreds of steps of 0.2 gather rounding error, so the width is compared with a
        // tolerance.
        EXPECT_NEAR(s.gl().f_w, w, 1e-9) << "clock " << clock;
        EXPECT_EQ(s.gl().f_h, 140);
    }
}

TEST(Turn1, HeartModesSlamsAndTheRing) {
    AttackSession s;
    s.to_attack(kTurn);
    struct Move {
        int clock, soul, s_head;
    };
    // s_head 0 where the turn leaves the gesture alone (the last one has ended).
    const Move moves[] = {{30, 2, 3}, {540, 1, 0}, {570, 3, 1}, {680, 1, 0}, {760, 2, 3}, {790, 3, 1}};
    for (const Move& m : moves) {
        // Checking one frame early proves that the mode changes on the listed clock itself. This
        // works because neighbouring entries never share a mode; an added row has to keep to that.
        s.to_clock(m.clock - 1);
        EXPECT_NE(s.gl().soul, m.soul) << m.clock;
        s.to_clock(m.clock);
        EXPECT_EQ(s.gl().soul, m.soul) << m.clock;
        EXPECT_EQ(s.gl().s_head, m.s_head) << m.clock;
    }
    // The free heart of 540 gets a ring of the turn's own, at the heart.
    const auto rings = s.spawned<SoulDi>(540);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->depth, -21);
}

TEST(Turn1, StaircasesAndTheWaveOfTallBones) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(895);
    struct Stair {
        int clock;
        double front_x, behind, direction;
    };
    // The bones of a staircase line up behind the first, against the direction of travel, and grow
    // by 0.5 each. At 650 the first is at x 240 with length 1 and the sixth at 190 with length
    // 3.5, so the shortest leads.
    for (const Stair& st : {Stair{650, 240, -10, 0}, Stair{800, 390, 10, 180}}) {
        const auto bones = s.spawned<Bone>(st.clock);
        ASSERT_EQ(bones.size(), 6u) << st.clock;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bones[i]->xprevious, st.front_x + st.behind * i) << st.clock << " #" << i;
            EXPECT_EQ(bones[i]->yprevious, 260);
            EXPECT_DOUBLE_EQ(bones[i]->yscale, 1 + 0.5 * i);
            EXPECT_EQ(bones[i]->direction, st.direction);
            EXPECT_EQ(bones[i]->speed, 4);
            EXPECT_EQ(bones[i]->b_color, colors::white);
        }
    }

    std::vector<double> wave_x;
    // Starting at 810 keeps the staircase of 800 out of the wave.
    for (int clock = 810; clock <= 895; ++clock)
        for (const Bone* b : s.spawned<Bone>(clock)) {
            wave_x.push_back(b->x);
            EXPECT_EQ(b->mods, 3);
            EXPECT_EQ(b->i_y, 10);
            EXPECT_EQ(b->over, 100);
            EXPECT_EQ(b->y, 400);
            EXPECT_EQ(b->b_color, clock == 895 ? colors::orange : colors::white) << clock;
        }
    std::vector<double> want;
    // Gives 18 positions from 380 down to 210. The vectors are compared in order, so the wave has
    // to travel from right to left.
    for (double x = 380; x >= 210; x -= 10) want.push_back(x);
    EXPECT_EQ(wave_x, want);
}

TEST(Turn1, WallsOfTheMiddle) {
    AttackSession s;
    s.to_attack(kTurn);
    // One frame before the wall leaves: 540 plus 76 is 616.
    s.to_clock(615);
    const BoneWall& falling = *s.spawned<BoneWall>(540).at(0);
    EXPECT_EQ(falling.c_color, colors::orange);
    EXPECT_EQ(falling.rotation, 0);
    EXPECT_NE(s.game.get(falling.ref()), nullptr);
    s.to_clock(616);
    EXPECT_EQ(s.game.get(falling.ref()), nullptr) << "gone below y 700 in its 76th frame";

    const auto tilted = s.spawned<BoneWall>(600);
    ASSERT_EQ(tilted.size(), 2u);
    EXPECT_EQ(tilted[0]->rotation, 170);
    EXPECT_EQ(tilted[1]->rotation, 190);

    // The floor sweep of 775 comes to rest at (445, 403) after its 35 frames.
    s.to_clock(810);
    const BoneWall& sweep = *s.spawned<BoneWall>(775).at(0);
    const Entity* now = s.game.get(sweep.ref());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->x, 445);
    EXPECT_EQ(now->y, 403);
}

TEST(Turn1, BeamsCloseInMeetAtTheCentreAndOpenOutThenTheTurnEnds) {
    AttackSession s;
    s.to_attack(kTurn);
    // The turn ends on the way; the clock then falls back to 0, which stops the run, and the last
    // check sees huihe moved on.
    s.to_clock(1125);
    // Pairs close in around x 315, as 180 and 450 add up to 630, but open out around 320, as 270
    // and 370 add up to 640.
    const std::map<int, std::vector<double>> listed = {
        {955, {180, 450}},  {960, {200, 430}},  {965, {220, 410}},  {970, {240, 390}},  {975, {260, 370}},
        {980, {260, 370}},  {985, {260, 370}},  {1005, {320}},      {1010, {320, 320}}, {1015, {270, 370}},
        {1020, {250, 390}}, {1025, {230, 410}},
    };
    std::map<int, std::vector<double>> seen;
    for (const auto& spawn : s.log)
        if (const auto* gb = dynamic_cast<const Gb*>(spawn.e.get())) {
            seen[spawn.clock].push_back(gb->g_x);
            EXPECT_EQ(gb->xprevious, gb->g_x) << "drops straight down";
            EXPECT_EQ(gb->yprevious, 0);
            EXPECT_EQ(gb->g_y, 100);
            EXPECT_EQ(gb->g_agl, 0);
            EXPECT_EQ(gb->xscale, 0.6);
        }
    // The expected lists are ascending, so sorting makes the comparison independent of which side
    // of a pair spawned first.
    for (auto& [clock, xs] : seen) std::sort(xs.begin(), xs.end());
    EXPECT_EQ(seen, listed);
    EXPECT_EQ(s.gl().huihe, kTurn + 1);
}

}  // namespace
}  // namespace vl::test
