// Bones: growth peaks and removal frames per mode, spin, bounds, the colour
// hit rule against still and moving hearts, and the bones under the bar.
#include "hazards/bone.h"

#include <algorithm>

#include "hazard_world.h"
#include "runtime/input.h"

namespace vl::test {
namespace {

using BoneTest = HazardWorld;

struct GrowthCase {
    int mode;
    double target;
    double shrink_frame;
    double peak;       // greatest length reached
    int removed_in;    // frame of the bone's life in which it goes
};

TEST_F(BoneTest, GrowingBonesPeakAndGoInTheirFrame) {
    const GrowthCase cases[] = {
        {1, 3.5, 300, 59.8, 599},  // 0.2 steps never meet 3.5: it grows until its shrink frame
        {1, 4, 100, 4, 120},       // twenty steps meet 4 under the tolerance
        {5, 8, 100, 8, 140},
        {6, 4, 50, 4, 70},
        {2, 3.3, 10, 3.6, 17},     // "at most the target": stops at the first step above it
        {3, 10, 100, 10.2, 134},
        {3, 9, 50, 9.3, 81},       // 30 x 0.3 equals 9 under the tolerance, so one more step
        {2, 6, 30, 6.4, 42},       // 15 x 0.4 lands a hair above 6: still "at most" under the tolerance
        {4, 6, 10, 2.7, 19},       // cut short by its shrink frame
        {2, 5, 1, 0, 1},           // shrink frame 1 or less: gone on its first frame
        {3, 5, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " target " << c.target);
        reset();
        Bone& b = spawn_bone1(g(), {.x = 320, .y = 240, .shrink_frame = c.shrink_frame, .target_length = c.target,
                                    .mode = c.mode});
        const EntityRef ref = b.ref();
        double peak = 0;
        int frame = 0;
        while (g().get(ref) && frame < 2000) {
            s.frame();
            ++frame;
            if (auto* live = static_cast<Bone*>(g().get(ref))) peak = std::max(peak, live->yscale);
        }
        EXPECT_NEAR(peak, c.peak, 1e-6);
        EXPECT_EQ(frame, c.removed_in);
    }
}

TEST_F(BoneTest, SpinningModesTurnEveryFrameOfTheirLife) {
    const struct {
        int mode;
        double spin;
    } cases[] = {{1, 3.5}, {5, 2}, {6, 1}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Bone& b = spawn_bone1(g(), {.x = 320, .y = 240, .rotation = 30, .shrink_frame = 10, .target_length = 3,
                                    .mode = c.mode});
        const EntityRef ref = b.ref();
        s.run(12);  // growing, holding and shrinking frames alike
        ASSERT_NE(g().get(ref), nullptr);
        EXPECT_NEAR(g().get(ref)->rotation, 30 + 12 * c.spin, 1e-9);
        g().remove(*g().get(ref));
    }
}

TEST_F(BoneTest, PlainBoneKeepsItsLengthAndLeavesAtTheBounds) {
    Bone& b = spawn_bone(g(), {.x = 890, .y = 240, .length = 2.5, .width = 1.5, .alpha = 0.3, .rotation = 90,
                               .speed = 5, .direction = 0});
    EXPECT_EQ(b.yscale, 2.5);  // length before width
    EXPECT_EQ(b.xscale, 1.5);
    EXPECT_EQ(b.mods, 0);
    const EntityRef ref = b.ref();
    // 890 -> 895 -> 900 (not yet beyond) -> 905, removed in the 4th step.
    const auto alive = trace(4, [&] { return g().get(ref) != nullptr; });
    EXPECT_EQ(alive, (std::vector<bool>{true, true, true, false}));

    const struct {
        double x, y;
        bool kept;
    } bounds[] = {{900, 0, true}, {900.5, 0, false}, {-500, 0, true}, {-500.5, 0, false},
                  {0, 700, true}, {0, 700.5, false}, {0, -500, true}, {0, -500.5, false}};
    for (const auto& c : bounds) {
        Bone& still = spawn_bone(g(), {.x = c.x, .y = c.y, .length = 1, .speed = 0, .direction = 0});
        const EntityRef r = still.ref();
        s.frame();
        EXPECT_EQ(g().get(r) != nullptr, c.kept) << c.x << "," << c.y;
    }
}

enum class Heart { Still, Steered, PressedOnSide, RestingOnFloor };

struct HitCase {
    Rgb color;
    Heart heart;
    bool hurts;
};

TEST_F(BoneTest, ColourDecidesWhetherTheHeartIsHurt) {
    const Rgb not_quite_orange{255, 160, 65};
    const HitCase cases[] = {
        {colors::white, Heart::Still, true},         {colors::white, Heart::Steered, true},
        {colors::orange, Heart::Still, true},        {colors::orange, Heart::Steered, false},
        {colors::cyan, Heart::Still, false},         {colors::cyan, Heart::Steered, true},
        // The clamp runs after contacts: against a side or on a floor the heart has moved.
        {colors::orange, Heart::PressedOnSide, false}, {colors::cyan, Heart::PressedOnSide, true},
        {colors::orange, Heart::RestingOnFloor, false}, {colors::cyan, Heart::RestingOnFloor, true},
        {colors::black, Heart::Still, false},        {colors::black, Heart::Steered, false},
        {colors::red, Heart::Still, false},          {not_quite_orange, Heart::Still, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.color.r << "," << c.color.g << "," << c.color.b
                                        << " heart " << static_cast<int>(c.heart));
        reset();
        g().global.f_x = 320;
        g().global.f_y = 240;
        g().global.f_w = 200;
        g().global.f_h = 200;  // heart kept within [227, 413] x [147, 333]
        double hx = 320, hy = 240;
        if (c.heart == Heart::PressedOnSide) hx = 227;
        if (c.heart == Heart::RestingOnFloor) hy = 333;
        place_heart(hx, hy);
        if (c.heart == Heart::RestingOnFloor) g().global.soul = 2;
        if (c.heart == Heart::Steered) s.press(Key::Right);
        if (c.heart == Heart::PressedOnSide) s.press(Key::Left);
        // A wide, long bone lying over everything the heart visits.
        spawn_bone(g(), {.x = hx, .y = hy, .length = 4, .width = 16, .speed = 0, .direction = 0, .color = c.color});
        s.run(2);  // let a floor-resting heart settle onto its floor
        const double before = hits();
        int hurt_sounds = 0;
        for (int i = 0; i < 5; ++i) {
            s.frame();
            hurt_sounds += s.plays("hurt");
        }
        EXPECT_EQ(hits() - before, c.hurts ? 5 : 0);  // one hit per frame, no pause
        EXPECT_EQ(hurt_sounds, c.hurts ? 5 : 0);
    }
}

TEST_F(BoneTest, HurtsAHeartFarOutsideTheBox) {
    // A masked bone over a heart resting on a command button, far below any box.
    g().global.battle = 0;
    g().global.player = 0;  // the heart stays where it is
    g().create<Soul>(45, 453, -20);
    spawn_bone(g(), {.x = 45, .y = 453, .length = 1, .speed = 0, .direction = 0});
    s.run(3);
    EXPECT_EQ(hits(), 3);
}

TEST_F(BoneTest, BonesRiseUnderTheCommandBarInTheMiddleTurns) {
    const struct {
        int huihe;
        bool harasses;
    } turns[] = {{7, false}, {8, true}, {9, true}, {12, true}, {13, false}, {15, false}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.huihe);
        reset();
        g().global.huihe = t.huihe;
        int ti = 0;
        std::vector<std::pair<int, double>> spawned;  // (call, x)
        for (int call = 1; call <= 61; ++call) {
            const int before = static_cast<int>(g().entities().size());
            bar_harassment(g(), ti);
            for (std::size_t i = before; i < g().entities().size(); ++i) {
                ASSERT_EQ(g().entities()[i]->kind().name, "bone");
                const auto& b = static_cast<const Bone&>(*g().entities()[i]);
                EXPECT_EQ(b.y, 480);
                EXPECT_EQ(b.mods, 4);
                EXPECT_EQ(b.b_color, colors::white);
                EXPECT_EQ(b.depth, -11111);
                EXPECT_EQ(b.over, 10);
                EXPECT_EQ(b.i_y, 6);
                EXPECT_EQ(b.xscale, 1);
                spawned.push_back({call, b.x});
            }
        }
        if (t.harasses) {
            // Under FIGHT and ITEM at 1, ACT and MERCY at 30; the counter
            // wraps after 60, so the 61st call starts over.
            const std::vector<std::pair<int, double>> expected{{1, 45}, {1, 367}, {30, 207}, {30, 525},
                                                               {61, 45}, {61, 367}};
            EXPECT_EQ(spawned, expected);
            EXPECT_EQ(ti, 1);
        } else {
            EXPECT_TRUE(spawned.empty());
            EXPECT_EQ(ti, 0);
        }
    }
}

TEST_F(BoneTest, TheBarCounterIsKeptWhenTheMiddleTurnsEnd) {
    g().global.huihe = 12;
    int ti = 0;
    for (int i = 0; i < 17; ++i) bar_harassment(g(), ti);
    g().global.huihe = 13;
    bar_harassment(g(), ti);
    EXPECT_EQ(ti, 17);
}

TEST_F(BoneTest, ABarBoneHitsAHeartLeftOnItsButton) {
    // Heart on FIGHT (45, 453): hit by the rise at 45. Heart on ACT: the
    // first rise (at 45 and 367) misses it.
    const struct {
        double heart_x;
        bool hit_in_first_29_frames;
    } cases[] = {{45, true}, {207, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heart_x);
        reset();
        g().global.battle = 0;
        g().global.player = 0;
        g().global.huihe = 8;
        g().create<Soul>(c.heart_x, 453, -20);
        int ti = 0;
        for (int i = 0; i < 29; ++i) {
            bar_harassment(g(), ti);
            s.frame();
        }
        EXPECT_EQ(hits() > 0, c.hit_in_first_29_frames);
    }
}

}  // namespace
}  // namespace vl::test
