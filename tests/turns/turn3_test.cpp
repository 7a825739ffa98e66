// Enemy turn 3: the slams to the side and down with their walls, the
// bottom-corner blaster pairs and side bones in a wide box, the spears from
// random heights, and the black cut that clears everything but the walls.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "screens/black.h"
#include "screens/on_top.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Steps the turn that huihe numbers 5 through its clock and checks its spawns, box width, sounds
// and end. Each test builds its own AttackSession, enters the attack with to_attack and moves
// forward with to_clock. Spawns are read back later, by clock through spawned or by walking log,
// while gl() and game show the state at the current clock. A check on gl() therefore has to sit
// right after the to_clock it belongs to, but spawn checks can wait until the run is over.
constexpr int kTurn = 5;

TEST(Turn3, SlamsAndTheirWarnedWalls) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(50);
    EXPECT_EQ(s.gl().soul, 5);
    EXPECT_EQ(s.gl().s_head, 2);
    // The slam at 90 replaces soul and s_head, so the values of the slam at 50 must be read before
    // the clock moves on.
    s.to_clock(90);
    EXPECT_EQ(s.gl().soul, 2);
    EXPECT_EQ(s.gl().s_head, 3);
    s.to_clock(110);

    struct Wall {
        int clock;
        double x, y, rotation, to_x, to_y, step, rise;
    };
    // Distance, step and rise agree in each row: the first wall covers 270 - 170 = 100 at 5 a
    // frame in 20 frames, the last 500 - 400 = 100 at 4 in 25.
    const Wall listed[] = {
        {60, 170, 320, 270, 270, 320, 5, 20},
        {60, 480, 320, 90, 400, 320, 4, 20},
        {110, 320, 500, 0, 320, 400, 4, 25},
    };
    // The two walls of 60 come first and the wall of 110 is appended, so that walls[i] lines up
    // with listed[i].
    std::vector<const BoneWall*> walls = s.spawned<BoneWall>(60);
    for (const BoneWall* w : s.spawned<BoneWall>(110)) walls.push_back(w);
    ASSERT_EQ(walls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Wall& want = listed[i];
        const BoneWall& w = *walls[i];
        EXPECT_EQ(w.xprevious, want.x) << i;
        EXPECT_EQ(w.yprevious, want.y) << i;
        EXPECT_EQ(w.rotation, want.rotation) << i;
        EXPECT_EQ(w.get_x, want.to_x) << i;
        EXPECT_EQ(w.get_y, want.to_y) << i;
        EXPECT_EQ(w.spd, want.step) << i;
        EXPECT_EQ(w.up_timer, want.rise) << i;
        EXPECT_EQ(w.wait_time, 10) << i;
        EXPECT_EQ(w.down_spd, 5) << i;
        EXPECT_EQ(w.kuang, 0) << i << " shows its warning marker";
    }
}

TEST(Turn3, BlasterPairsAndSideBonesEvery30FramesInAWideBox) {
    AttackSession s;
    s.to_attack(kTurn);
    // One frame before the first side bones the width is still 140; the wide box is checked at the
    // end of the run.
    s.to_clock(149);
    EXPECT_EQ(s.gl().f_w, 140);
    s.to_clock(979);
    std::vector<int> pairs, bones;
    // Looking at every clock, not just the expected ones, makes a stray volley show up as an extra
    // entry in pairs or bones.
    for (int c = 1; c <= 979; ++c) {
        const auto gbs = s.spawned<Gb>(c);
        if (!gbs.empty()) {
            ASSERT_EQ(gbs.size(), 2u) << c;
            EXPECT_EQ(gbs[0]->xprevious, 0);
            EXPECT_EQ(gbs[0]->g_x, 150);
            EXPECT_EQ(gbs[1]->xprevious, 640);
            EXPECT_EQ(gbs[1]->g_x, 490);
            for (const Gb* gb : gbs) {
                EXPECT_EQ(gb->yprevious, 480);
                EXPECT_EQ(gb->g_y, 430);
                EXPECT_EQ(gb->g_agl, 180);
            }
            pairs.push_back(c);
        }
        const auto side = s.spawned<Bone>(c);
        if (!side.empty()) {
            ASSERT_EQ(side.size(), 2u) << c;
            EXPECT_EQ(side[0]->xprevious, 30);
            EXPECT_EQ(side[0]->yprevious, 260);
            EXPECT_EQ(side[0]->yscale, 5);
            EXPECT_EQ(side[0]->speed, 4);
            EXPECT_EQ(side[0]->direction, 0);
            EXPECT_EQ(side[1]->xprevious, 610);
            EXPECT_EQ(side[1]->yprevious, 390);
            EXPECT_EQ(side[1]->yscale, 1);
            EXPECT_EQ(side[1]->speed, 3);
            EXPECT_EQ(side[1]->direction, 180);
            bones.push_back(c);
        }
    }
    std::vector<int> every30;
    for (int c = 150; c <= 900; c += 30) every30.push_back(c);
    EXPECT_EQ(bones, every30);
    // The blasters fire one volley more than the side bones, at 110. It goes in front because the
    // vectors are compared in order: 26 clocks for the bones, 27 for the blasters.
    every30.insert(every30.begin(), 110);
    EXPECT_EQ(pairs, every30);
    EXPECT_EQ(s.gl().f_w, 400);
}

TEST(Turn3, SpearsAlternateSidesFromRandomHeights) {
    AttackSession s(11);
    s.to_attack(kTurn);
    s.to_clock(979);
    std::vector<int> clocks;
    std::set<double> heights;
    for (const auto& spawn : s.log)
        if (const auto* jt = dynamic_cast<const Jt*>(spawn.e.get())) {
            clocks.push_back(spawn.clock);
            // Left and right take turns 60 frames apart: 180 gives 0 % 120 = 0, so left; 240 gives
            // 60, so right; 300 is left again.
            const bool left = (spawn.clock - 180) % 120 == 0;
            EXPECT_EQ(jt->xprevious, left ? 0 : 640) << spawn.clock;
            EXPECT_GE(jt->yprevious, 0);
            EXPECT_LT(jt->yprevious, 320);
            EXPECT_EQ(jt->g_x, left ? 140 : 500);
            EXPECT_EQ(jt->g_y, 320);
            EXPECT_EQ(jt->spd, left ? 7 : 10);
            EXPECT_EQ(jt->depth, -222);
            heights.insert(jt->yprevious);
        }
    std::vector<int> every60;
    for (int c = 180; c <= 900; c += 60) every60.push_back(c);
    EXPECT_EQ(clocks, every60);
    // The set merges equal heights, so its size reaches the 13 spawn clocks only if no two spears
    // share a height.
    EXPECT_EQ(heights.size(), every60.size()) << "each spear draws its own height";
}

TEST(Turn3, TheFlashAt980ClearsEverythingButTheWallsAndTheTurnEndsTenFramesLater) {
    AttackSession s;
    s.to_attack(kTurn);
    s.to_clock(979);
    // One of every kind the cut must clear, and a wall it must leave.
    Game& g = s.game;
    spawn_bone(g, {.x = 320, .y = 300, .length = 1, .speed = 0, .direction = 0});
    spawn_gb11(g, {.x = 640, .y = 0, .to_x = 420, .to_y = 420, .to_rotation = 225});
    spawn_light(g, {.x = 320, .y = 320, .width = 1, .length = 1, .rotation = 0, .depth = -221, .direction = 0});
    spawn_jt(g, {.x = 0, .y = 0, .to_x = 140, .to_y = 320, .charge_bonus = 7, .depth = kDepthHazardBelow});
    spawn_jt111(g, {.x = 100, .y = 100, .depth = -221, .rotation = 0});
    // The reference names this very wall, so a wall of the turn's own could not satisfy the check.
    // With a hold of 100 it cannot withdraw by itself before 980, one frame from now.
    const EntityRef wall =
        spawn_bone_wall(g, {.x = 320, .y = 500, .rotation = 0, .to_x = 320, .to_y = 480, .rise = 10, .hold = 100,
                            .step = 4, .withdraw = 5}).ref();

    s.to_clock(980);
    EXPECT_TRUE(s.played("shua"));
    const Black* cut = g.find<Black>();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->depth, kDepthOnTop);
    EXPECT_EQ(g.count<Bone>(), 0);
    EXPECT_EQ(g.count<Gb>(), 0);
    EXPECT_EQ(g.count<Light>(), 0);
    EXPECT_EQ(g.count<Jt>(), 0);
    EXPECT_EQ(g.count<Jt111>(), 0);
    EXPECT_NE(g.get(wall), nullptr);

    // The turn number must hold through 989 and change at 990, which pins the end to a single
    // frame.
    s.to_clock(989);
    EXPECT_EQ(s.gl().huihe, kTurn);
    s.to_clock(990);
    EXPECT_EQ(s.gl().huihe, kTurn + 1);
    EXPECT_EQ(g.count<Black>(), 1) << "the cut still covers the hand-back";
    s.run(5);
    EXPECT_EQ(g.count<Black>(), 0);
}

}  // namespace
}  // namespace vl::test
