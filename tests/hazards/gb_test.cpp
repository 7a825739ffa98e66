// Blasters, beams and shakes: arrival frames of the one-sided glide, the
// single shot and the recoil loop, the aiming blaster, beam lifetimes and
// their hits, and the shake on the view's port.
#include "hazards/gb.h"

#include <cmath>

#include "hazard_world.h"
#include "runtime/numeric.h"

namespace vl::test {
namespace {

using GbTest = HazardWorld;

// Frame of the blaster's life after which it has arrived (b = 1), or -1.
int arrival_frame(Session& s, EntityRef ref, int limit = 400) {
    return s.run_until([&] { return static_cast<const Gb*>(s.game.get(ref))->b == 1; }, limit);
}

TEST_F(GbTest, GlideArrivesWhenAllThreePartsHoldFromOneSide) {
    const struct {
        double x, y, rotation, tx, ty, t_rot;
        int arrives;
    } cases[] = {
        {640, 0, 0, 420, 420, 225, 58},   // x starts beyond its target: that part holds at once
        {0, 480, 0, 150, 430, 180, 51},   // held back by its rotation
        {640, 480, 0, 490, 430, 180, 51}, // its twin from the other corner
        {640, 480, 0, 420, 380, 90, 44},
        {190, 0, 0, 180, 100, 0, 44},     // rotation and x hold at once; y reaches 99 in frame 44
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.x << "," << c.y << " to " << c.tx << "," << c.ty);
        reset();
        Gb& b = spawn_gb11(g(), {.x = c.x, .y = c.y, .rotation = c.rotation, .to_x = c.tx, .to_y = c.ty,
                                 .to_rotation = c.t_rot});
        EXPECT_EQ(b.depth, -222);
        EXPECT_EQ(arrival_frame(s, b.ref()), c.arrives);
    }
}

TEST_F(GbTest, SpawnGbIsTheSameBlaster) {
    Gb& a = spawn_gb(g(), {.x = 640, .y = 480, .width = 0.6, .length = 0.8, .rotation = 12, .to_x = 420, .to_y = 380,
                           .to_rotation = 90});
    Gb& b = spawn_gb11(g(), {.x = 640, .y = 480, .width = 0.6, .length = 0.8, .rotation = 12, .to_x = 420, .to_y = 380,
                             .to_rotation = 90});
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.xscale, 0.6);
    EXPECT_EQ(a.yscale, 0.8);
    EXPECT_EQ(a.rotation, 12);
    EXPECT_EQ(a.g_agl, b.g_agl);
    EXPECT_EQ(a.ang, 0);
}

TEST_F(GbTest, FiresOnceThenLoopsItsRecoilOffTheScreen) {
    Gb& b = spawn_gb11(g(), {.x = 190, .y = 0, .width = 0.8, .length = 0.9, .to_x = 180, .to_y = 100,
                             .to_rotation = 0});
    const EntityRef ref = b.ref();
    EXPECT_EQ(s.plays("gb_start"), 0);  // the creation's sound waits in the world's queue
    EXPECT_EQ(g().sounds().size(), 1u);
    EXPECT_EQ(g().sounds()[0].name, "gb_start");
    EXPECT_EQ(g().sounds()[0].priority, 10);
    ASSERT_EQ(arrival_frame(s, ref), 44);

    int beams = 0, frames = 0;
    double last_speed = 0;
    const Light* beam = nullptr;
    while (g().get(ref) && frames < 500) {
        const Gb& gb = *static_cast<const Gb*>(g().get(ref));
        const double rot = gb.rotation, depth = gb.depth;
        s.frame();
        ++frames;
        if (s.played("light")) {
            ++beams;
            beam = g().find<Light>();
            ASSERT_NE(beam, nullptr);
            EXPECT_EQ(frames, 3);  // opening at speed 4: frames 0, 1, 2 -> fires in the third step
            EXPECT_NEAR(beam->rotation, rot + 180, 1e-9);
            EXPECT_NEAR(beam->direction, rot + 90, 1e-9);
            EXPECT_EQ(beam->depth, depth + 1);
            EXPECT_EQ(beam->xscale, 0.8);
            EXPECT_EQ(beam->yscale, 0.9);
        }
        if (const auto* live = static_cast<const Gb*>(g().get(ref)); live && live->loop == 1) {
            EXPECT_GE(live->frame, 3 - 1e-9);
            EXPECT_LE(live->frame, 5 + 1e-9);
            EXPECT_NEAR(live->speed, last_speed + 0.7, 1e-9);  // faster every frame of the loop
            last_speed = live->speed;
        }
    }
    EXPECT_EQ(beams, 1);
    EXPECT_EQ(g().get(ref), nullptr);  // recoiled past the bounds
    EXPECT_LT(frames, 500);
}

TEST_F(GbTest, AimingBlasterAimsOnceAndFiresOnlyIfItCanArrive) {
    // Target point (320, 100); where the heart stands decides the rotation.
    const struct {
        double hx, hy;
        double rotation;  // direction from the target point to the heart + 90, unreduced
        bool fires;
    } cases[] = {
        {320, 300, 360, true},   // below
        {120, 100, 270, true},   // left, level
        {420, 300, 360 + 90 - std::atan2(200, 100) * 180 / kPi, true},  // below right: about 386.6
        {520, 100, 90, false},   // right, level: under 179, it never arrives
        {420, 0, 135, false},    // up and right
        {320, 0, 180, true},     // straight above: 180 >= 179
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "heart at " << c.hx << "," << c.hy);
        reset();
        place_heart(c.hx, c.hy);
        Gb& b = spawn_gb111(g(), {.x = 300, .y = -40, .width = 0.6, .length = 0.6, .to_x = 320, .to_y = 100});
        EXPECT_EQ(b.rotation, 360);  // the creation value until it aims
        EXPECT_EQ(b.g_agl, 180);
        const EntityRef ref = b.ref();
        s.frame();
        const Gb& aimed = *static_cast<const Gb*>(g().get(ref));
        EXPECT_NEAR(aimed.rotation, c.rotation, 1e-6);
        // It aims on its first frame only: a heart that moves is not followed.
        g().find<Soul>()->x += 50;
        int beams = 0;
        for (int f = 0; f < 300 && g().get(ref); ++f) {
            s.frame();
            beams += s.plays("light");
            if (f < 40 && g().get(ref)) {
                ASSERT_NEAR(g().get(ref)->rotation, c.rotation, 1e-6);
            }
        }
        EXPECT_EQ(beams, c.fires ? 1 : 0);
        if (!c.fires) {
            ASSERT_NE(g().get(ref), nullptr);
            EXPECT_EQ(static_cast<const Gb*>(g().get(ref))->b, 0);  // hovers for good
        }
    }
}

TEST_F(GbTest, BeamLivesUntilItNarrowsAway) {
    const struct {
        double scale;
        int frames;
    } cases[] = {{0.6, 20}, {0.8, 27}, {0.9, 30}, {1, 33}, {2, 67}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        reset();
        const EntityRef ref = spawn_light(g(), {.x = 320, .y = 240, .width = c.scale, .length = 1, .rotation = 0,
                                                .depth = -221, .direction = 270}).ref();
        EXPECT_EQ(s.run_until([&] { return g().get(ref) == nullptr; }, 200), c.frames);
    }
}

TEST_F(GbTest, EveryBeamSoundsAndStartsItsOwnShake) {
    for (int i = 0; i < 10; ++i)
        spawn_light(g(), {.x = 64.0 * i, .y = 240, .width = 1, .length = 1, .rotation = 0, .depth = -221,
                          .direction = 270});
    int lights = 0;
    for (const auto& e : g().sounds()) lights += (e.name == "light" && e.priority == 40) ? 1 : 0;
    EXPECT_EQ(lights, 10);
    EXPECT_EQ(g().count<LightCa>(), 10);
    g().each<LightCa>([](const LightCa& shake) {
        EXPECT_EQ(shake.x, 0);
        EXPECT_EQ(shake.depth, -1111111);
    });
}

TEST_F(GbTest, BeamHurtsOnlyWhileBrighterThanTheThreshold) {
    const struct {
        double alpha_at_spawn;  // the first step takes 0.002 off before contact
        bool hurts;
    } cases[] = {{1, true}, {0.654, true}, {0.652, false}, {0.6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha_at_spawn);
        reset();
        place_heart(320, 240);
        spawn_light(g(), {.x = 320, .y = 240, .width = 1, .length = 1, .rotation = 0, .depth = -221,
                          .direction = 270}).alpha = c.alpha_at_spawn;
        s.frame();
        EXPECT_EQ(hits(), c.hurts ? 1 : 0);
        EXPECT_EQ(s.plays("hurt"), c.hurts ? 1 : 0);
    }
}

TEST_F(GbTest, NarrowBeamHurtsForItsWholeLife) {
    place_heart(320, 240);
    // Already at its target, the blaster opens at once and fires down over
    // the heart; the beam slides along its own length and stays on it, from
    // the frame it is fired (it touches before its first step) to the frame
    // it narrows away.
    spawn_gb11(g(), {.x = 320, .y = 100, .width = 0.6, .length = 0.6, .to_x = 320, .to_y = 100, .to_rotation = 0});
    int fired = 0, hurt_frames = 0;
    for (int f = 1; f <= 40; ++f) {
        const double before = hits();
        s.frame();
        if (s.played("light")) fired = f;
        hurt_frames += hits() > before ? 1 : 0;
    }
    ASSERT_GT(fired, 0);
    EXPECT_EQ(hurt_frames, 20);
    EXPECT_EQ(hits(), 20);
    EXPECT_EQ(g().count<Light>(), 0);
}

TEST_F(GbTest, ShakeSetsThePortOneFrameLateAndPutsItBack) {
    g().create<LightCa>(0, 0, -1111111);
    const auto port = trace(33, [&] { return g().view.port_x; });
    EXPECT_EQ(port[0], 0);
    const double expected[] = {0.482, 0.646, 0.700, 0.632, 0.458};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(port[i + 1], expected[i], 0.001) << "frame " << i + 2;
    for (int n = 1; n <= 30; ++n) EXPECT_NEAR(port[n], 0.5 * std::sin(0.5 * n + 0.1) + 0.2, 1e-12);
    EXPECT_NEAR(port[30], 0.486, 0.001);  // the 31st frame shows the last offset
    EXPECT_EQ(port[31], 0);               // then the screen is back in place
    EXPECT_EQ(port[32], 0);
    EXPECT_EQ(g().view.port_y, 0);
    EXPECT_EQ(g().count<LightCa>(), 0);
}

TEST_F(GbTest, LaterShakeWinsWhileTwoRun) {
    g().create<LightCa>(0, 0, -1111111);
    s.run(10);
    const LightCa& second = g().create<LightCa>(0, 0, -1111111);
    const EntityRef ref = second.ref();
    for (int f = 11; f <= 45; ++f) {
        // What the later shake sets this frame: its offset, or 0 on its last step.
        const auto* later = static_cast<const LightCa*>(g().get(ref));
        const double shown = later && later->n < 31 ? later->x : 0;
        s.frame();
        EXPECT_EQ(g().view.port_x, shown) << "frame " << f;
        EXPECT_EQ(g().view.port_y, g().view.port_x);
    }
    EXPECT_EQ(g().count<LightCa>(), 0);
}

}  // namespace
}  // namespace vl::test
