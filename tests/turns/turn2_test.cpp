// Enemy turn 2: blasters from the top right corner one and two at a time,
// the diagonal bones with their random colours, the wall that rests through
// the turn, the slam with its extra ring and the closing walls that outlive
// the turn.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "heart/soul_di.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Plays the attack entered with huihe 3, the value this turn has in the battle's own count, and
// checks its spawns and the walls that stay longest. Tests of the spawn pattern run the whole turn
// at once and read the log afterwards; tests of resting, rings and leftovers stop at chosen clocks
// and look at the living entities. The last test goes on past the teardown, where huihe becomes 4
// while hazards are still on screen.
constexpr int kTurn = 3;

// Asks for a clock at which the turn is already over. The run stops by itself when the teardown
// sets the clock to 0, and the log keeps every spawn made until then.
AttackSession whole_turn(std::uint64_t seed = 1) {
    AttackSession s(seed);
    s.to_attack(kTurn);
    s.to_clock(1400);
    return s;
}

TEST(Turn2, BlastersComeOneAndAPairInTurn) {
    const AttackSession s = whole_turn();
    using Target = std::pair<double, double>;
    // Targets are stored in vectors, so the two blasters of a pair also have to spawn in this
    // order.
    const std::vector<Target> one = {{420, 420}}, pair = {{370, 450}, {420, 370}};
    std::map<int, std::vector<Target>> expected;
    for (int c : {20, 145, 305, 465, 625, 775, 935, 1095}) expected[c] = one;
    for (int c : {65, 225, 385, 545, 695, 855, 1015, 1175}) expected[c] = pair;
    expected[1240] = {{420, 380}};

    std::map<int, std::vector<Target>> seen;
    for (const auto& spawn : s.log)
        if (const auto* gb = dynamic_cast<const Gb*>(spawn.e.get())) {
            seen[spawn.clock].push_back({gb->g_x, gb->g_y});
            // The blaster of 1240 is the exception: it starts in the lower right corner at (640,
            // 480) with angle 90 and scale 0.9, while the others start at (640, 0) with 225 and 1.
            const bool floor_beam = spawn.clock == 1240;
            EXPECT_EQ(gb->xprevious, 640);
            EXPECT_EQ(gb->yprevious, floor_beam ? 480 : 0);
            EXPECT_EQ(gb->rotation, 0);
            EXPECT_EQ(gb->g_agl, floor_beam ? 90 : 225);
            EXPECT_EQ(gb->xscale, floor_beam ? 0.9 : 1);
            EXPECT_EQ(gb->ang, 0);
        }
    EXPECT_EQ(seen, expected);
}

TEST(Turn2, DiagonalBonesEvery30FramesWithTwoExceptionsEachOrangeOrCyan) {
    const AttackSession s = whole_turn(5);
    // The two exceptions are the gap of 20 from 390 to 410 and the gap of 50 from 500 to 550. A
    // clock would be repeated for a second bone, so equality also proves that one bone comes at a
    // time.
    const std::vector<int> listed = {90,  120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 410,
                                     440, 470, 500, 550, 580, 610, 640, 670, 700, 730, 760, 790,
                                     820, 850, 880, 910, 940, 970, 1000, 1030, 1060};
    EXPECT_EQ(s.spawn_clocks<Bone>(), listed);
    int orange = 0, cyan = 0;
    for (int c : listed) {
        const Bone& b = *s.spawned<Bone>(c).at(0);
        EXPECT_EQ(b.xprevious, 420);
        EXPECT_EQ(b.yprevious, 220);
        EXPECT_EQ(b.yscale, 5);
        EXPECT_EQ(b.rotation, 45);
        EXPECT_EQ(b.speed, 6);
        EXPECT_EQ(b.direction, 225);
        orange += b.b_color == colors::orange;
        cyan += b.b_color == colors::cyan;
    }
    // There are 33 bones and each can match only one of the two colours, so this sum leaves no
    // room for a third.
    EXPECT_EQ(orange + cyan, 33);
    EXPECT_GT(orange, 0);
    EXPECT_GT(cyan, 0);
}

TEST(Turn2, TheUpperLeftWallRestsFor1200Frames) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(50);
    // A reference is kept instead of a pointer to the logged copy, which would go on showing the
    // wall as it was at 50.
    const EntityRef wall = s.spawned<BoneWall>(50).at(0)->ref();
    s.to_clock(68);
    EXPECT_EQ(s.game.get(wall)->x, 280);
    EXPECT_EQ(s.game.get(wall)->y, 280);
    // The rest is counted from the arrival at 68, not from the spawn at 50: 68 plus 1200 is 1268,
    // and the wall moves off one frame later.
    s.to_clock(1268);
    EXPECT_EQ(s.game.get(wall)->x, 280);
    EXPECT_EQ(s.game.get(wall)->speed, 0);
    s.to_clock(1269);
    EXPECT_EQ(s.game.get(wall)->speed, 8);
}

TEST(Turn2, TheSlamOf1250RingsTwice) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(1250);
    EXPECT_EQ(s.gl().soul, 2);
    EXPECT_EQ(s.gl().s_head, 3);
    EXPECT_EQ(s.game.count<SoulDi>(), 1) << "the turn's own ring";
    // The slam's ring comes one frame after the mode change, while the first ring is still alive,
    // hence two.
    s.to_clock(1251);
    EXPECT_EQ(s.game.count<SoulDi>(), 2) << "and the slam's";
}

TEST(Turn2, ClosingWallsOf1370OutliveTheTurn) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(1370);
    // Both clocks spawn the same four walls, one from each side. They are compared as a set, so
    // creation order is free.
    for (int c : {1335, 1370}) {
        std::set<std::vector<double>> walls;
        for (const BoneWall* w : s.spawned<BoneWall>(c))
            walls.insert({w->xprevious, w->yprevious, w->get_x, w->get_y, w->rotation, w->xscale, w->yscale});
        const std::set<std::vector<double>> listed = {{460, 320, 380, 320, 90, 0.8, 0.8},
                                                      {180, 320, 260, 320, 270, 0.8, 0.8},
                                                      {320, 190, 320, 270, 180, 0.8, 1},
                                                      {280, 470, 320, 390, 0, 0.8, 0.8}};
        EXPECT_EQ(walls, listed) << c;
    }

    std::vector<EntityRef> last;
    for (const BoneWall* w : s.spawned<BoneWall>(1370)) last.push_back(w->ref());
    s.to_clock(1400);  // the teardown
    ASSERT_EQ(s.gl().huihe, kTurn + 1);
    for (EntityRef w : last) EXPECT_NE(s.game.get(w), nullptr);
    s.frame();
    EXPECT_EQ(s.gl().huihe, kTurn + 1);
    // Exactly four means that the walls of 1335 and the long-resting one are already gone, and
    // only those of 1370 remain.
    EXPECT_EQ(s.game.count<BoneWall>(), 4) << "still withdrawing in the player turn";
    EXPECT_GT(s.run_until([&] { return s.game.count<BoneWall>() == 0; }, 60), 0) << "and gone by themselves";
}

}  // namespace
}  // namespace vl::test
