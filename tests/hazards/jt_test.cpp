// Spears and their trails: the approach, back-off and charge timeline, the
// charge speed, the frozen aim, the spear's own damage, and the fading trail.
#include "hazards/jt.h"

#include <cmath>
#include <string>

#include "hazard_world.h"
#include "runtime/numeric.h"

namespace vl::test {
namespace {

using JtTest = HazardWorld;

TEST_F(JtTest, DartsInBacksOffAndCharges) {
    g().global.p_x = 320;  // where the heart stood at the start of each frame
    g().global.p_y = 240;
    Jt& spear = spawn_jt(g(), {.x = 0, .y = 0, .to_x = 140, .to_y = 320, .charge_bonus = 7,
                               .depth = kDepthSpearVolley});
    const EntityRef ref = spear.ref();
    auto jt = [&] { return static_cast<const Jt*>(g().get(ref)); };

    std::vector<int> phase, biu, trails;
    int trail_count = 0;
    for (int f = 1; f <= 50; ++f) {
        s.frame();
        phase.push_back(jt()->a);
        if (s.played("biu")) biu.push_back(f);
        if (g().count<Jt111>() > trail_count) trails.push_back(f);
        trail_count = g().count<Jt111>();
        if (f == 26) {
            EXPECT_EQ(jt()->speed, 3.5);
            EXPECT_NEAR(jt()->direction, jt()->rotation - 180, 1e-9);
        }
    }
    for (int f = 1; f <= 25; ++f) EXPECT_EQ(phase[f - 1], 0) << "frame " << f;
    for (int f = 26; f <= 40; ++f) EXPECT_EQ(phase[f - 1], 1) << "frame " << f;
    for (int f = 41; f <= 50; ++f) EXPECT_EQ(phase[f - 1], 2) << "frame " << f;
    EXPECT_EQ(biu, (std::vector<int>{41}));
    EXPECT_EQ(trails, (std::vector<int>{42, 44, 46, 48, 50}));
    EXPECT_EQ(jt()->speed, 17);  // the charge bonus plus 10
}

TEST_F(JtTest, ChargesAtItsBonusPlusTenAlongTheAimItArrivedWith) {
    const struct {
        double bonus, speed;
    } cases[] = {{7, 17}, {10, 20}, {0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonus);
        reset();
        g().global.p_x = 100;
        g().global.p_y = 300;
        // Already at its point: it arrives in its first frame and faces the heart.
        Jt& spear = spawn_jt(g(), {.x = 300, .y = 100, .to_x = 300, .to_y = 100, .charge_bonus = c.bonus,
                                   .depth = kDepthHazardBelow});
        const EntityRef ref = spear.ref();
        s.frame();
        const double aim = point_direction(300, 100, 100, 300);  // 225
        EXPECT_NEAR(g().get(ref)->rotation, aim, 1e-9);
        // The heart moves on; the spear no longer turns.
        g().global.p_x = 600;
        g().global.p_y = 50;
        s.run(14);  // back-off: 15 frames at 3.5 along aim - 180
        const Entity& backed = *g().get(ref);
        EXPECT_NEAR(std::hypot(backed.x - 300, backed.y - 100), 52.5, 1e-9);
        const double bx = backed.x, by = backed.y;
        s.frame();  // the charge starts
        const Entity& charging = *g().get(ref);
        EXPECT_EQ(charging.speed, c.speed);
        EXPECT_NEAR(charging.rotation, aim, 1e-9);
        EXPECT_NEAR(charging.x, bx + lengthdir_x(c.speed, aim), 1e-9);
        EXPECT_NEAR(charging.y, by + lengthdir_y(c.speed, aim), 1e-9);
    }
}

TEST_F(JtTest, ChargeRunsOffTheScreenAndGoes) {
    g().global.p_x = 900;
    g().global.p_y = 100;
    const EntityRef ref = spawn_jt(g(), {.x = 320, .y = 100, .to_x = 320, .to_y = 100, .charge_bonus = 10,
                                         .depth = kDepthHazardBelow}).ref();
    // 15 frames of back-off (52.5 px left), then 20 px a frame to the right:
    // the spear passes x 900 and goes in the step that sees it there.
    const int frames = s.run_until([&] { return g().get(ref) == nullptr; }, 200);
    EXPECT_EQ(frames, 48);  // from 267.5 at the charge's start, 267.5 + 20 x 32 = 907.5 is seen in step 48
}

TEST_F(JtTest, HurtsWithItsOwnAmountsInEveryPhase) {
    const struct {
        const char* phase;
        int reduction;
        double hp, kr;
    } cases[] = {{"approach", 0, 3, 1.5}, {"back-off", 0, 3, 1.5}, {"approach", 1, 1, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " reduction " << c.reduction);
        reset();
        g().global.reduction = c.reduction;
        place_heart(320, 240);
        if (std::string(c.phase) == "approach") {
            // Halfway from (240, 240) to (400, 240) is the heart.
            spawn_jt(g(), {.x = 240, .y = 240, .to_x = 400, .to_y = 240, .charge_bonus = 0,
                           .depth = kDepthSpearVolley});
        } else {
            // It arrives at once and backs off.
            spawn_jt(g(), {.x = 320, .y = 240, .to_x = 320, .to_y = 240, .charge_bonus = 0,
                           .depth = kDepthSpearVolley});
        }
        s.frame();
        EXPECT_EQ(g().find<Jt>()->a, std::string(c.phase) == "approach" ? 0 : 1);
        EXPECT_DOUBLE_EQ(120 - g().global.HP, c.hp);
        EXPECT_DOUBLE_EQ(120 - g().global.kr, c.kr);
        EXPECT_EQ(s.plays("hurt"), 2);
    }
}

TEST_F(JtTest, TrailFadesOutInTenFramesAndNeverHurts) {
    place_heart(320, 240);
    Jt111& t = spawn_jt111(g(), {.x = 320, .y = 240, .depth = -120, .rotation = 33});
    EXPECT_EQ(t.rotation, 33);
    EXPECT_EQ(t.depth, -120);
    EXPECT_EQ(t.xscale, 1.5);
    const EntityRef ref = t.ref();
    for (int f = 1; f <= 9; ++f) {
        s.frame();
        ASSERT_NE(g().get(ref), nullptr);
        EXPECT_NEAR(g().get(ref)->alpha, 1 - 0.1 * f, 1e-9);
    }
    s.frame();
    EXPECT_EQ(g().get(ref), nullptr);
    EXPECT_EQ(hits(), 0);
}

}  // namespace
}  // namespace vl::test
