// Bone walls: where a rise comes to rest, the timeline of rise, warning, hold
// and withdrawal, the bounds, the entry sound, and the hit on any heart.
#include "hazards/bone_wall.h"

#include "hazard_world.h"
#include "runtime/collision.h"
#include "runtime/input.h"

namespace vl::test {
namespace {

using BoneWallTest = HazardWorld;

BoneWall& rising(Game& g, double x, double y, double tx, double ty, double step, double rise_frames = 100,
                 double hold = 500) {
    return spawn_bone_wall(g, {.x = x, .y = y, .rotation = 0, .to_x = tx, .to_y = ty, .rise = rise_frames, .hold = hold,
                               .step = step, .withdraw = 5});
}

TEST_F(BoneWallTest, RiseRestsOnTheTargetOrJustPastItOnTheLargerSide) {
    const struct {
        double from, to, step, rest;
    } cases[] = {
        {100, 240, 10, 240},  // a whole number of steps
        {200, 440, 7, 445},   // from below: it steps past, then back and forth to one point
        {410, 400, 7, 403},   // from above: the step that would pass the target is undone
        {440, 300, 10, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.step);
        reset();
        BoneWall& along_x = rising(g(), c.from, 50, c.to, 50, c.step);
        BoneWall& along_y = rising(g(), 50, c.from, 50, c.to, c.step);
        const EntityRef rx = along_x.ref(), ry = along_y.ref();
        s.run(60);
        EXPECT_NEAR(g().get(rx)->x, c.rest, 1e-9);
        EXPECT_NEAR(g().get(ry)->y, c.rest, 1e-9);
        s.frame();  // and it stays there
        EXPECT_NEAR(g().get(rx)->x, c.rest, 1e-9);
        EXPECT_NEAR(g().get(ry)->y, c.rest, 1e-9);
    }
}

TEST_F(BoneWallTest, RisesWarnsHoldsAndWithdraws) {
    // From (320, 100) to (320, 240) by 10, rising for 24 frames, holding 500,
    // with the warning; rotation 180 withdraws upward (rotation - 90).
    BoneWall& w = spawn_bone_wall(g(), {.x = 320, .y = 100, .rotation = 180, .to_x = 320, .to_y = 240, .rise = 24,
                                        .hold = 500, .step = 10, .withdraw = 5, .warning = true});
    const EntityRef ref = w.ref();
    auto wall = [&] { return static_cast<BoneWall*>(g().get(ref)); };

    int reached = 0;
    std::vector<int> beeps;
    std::vector<Rgb> marker;
    for (int f = 1; f <= 24; ++f) {
        s.frame();
        if (!reached && wall()->y == 240) reached = f;
        if (s.played("bone_kuang")) beeps.push_back(f);
        EXPECT_EQ(wall()->kuang, 0);
        marker.push_back(wall()->col);
    }
    EXPECT_EQ(reached, 14);
    EXPECT_EQ(beeps, (std::vector<int>{1, 10, 21}));
    // Yellow for frames 1 to 9, red for 10 to 20, yellow again from 21.
    for (int f = 1; f <= 24; ++f)
        EXPECT_EQ(marker[f - 1], (f >= 10 && f <= 20) ? colors::red : colors::yellow) << "frame " << f;

    for (int f = 25; f <= 524; ++f) {
        s.frame();
        ASSERT_EQ(wall()->kuang, 1) << "frame " << f;
        ASSERT_FALSE(s.played("bone_kuang")) << "frame " << f;
        ASSERT_EQ(wall()->x, 320);
        ASSERT_EQ(wall()->y, 240) << "frame " << f;
    }
    s.frame();  // 525: withdrawal begins
    EXPECT_NEAR(wall()->y, 235, 1e-9);
    EXPECT_NEAR(wall()->x, 320, 1e-9);
    // 240 - 5k passes -20 at k = 53, and the wall goes in that frame's step.
    s.run(52);  // through frame 577
    ASSERT_NE(wall(), nullptr);
    s.frame();
    EXPECT_EQ(wall(), nullptr);
}

TEST_F(BoneWallTest, WithoutWarningNoMarkerAndNoBeep) {
    BoneWall& w = rising(g(), 320, 100, 320, 240, 10, 24, 10);
    const EntityRef ref = w.ref();
    for (int f = 1; f <= 40; ++f) {
        s.frame();
        EXPECT_FALSE(s.played("bone_kuang")) << "frame " << f;
        EXPECT_EQ(static_cast<BoneWall*>(g().get(ref))->kuang, 1);
    }
}

TEST_F(BoneWallTest, SweepThroughTheBoxGoesWhenPastTheScreen) {
    BoneWall& w = rising(g(), 320, 100, 320, 1000, 8, 900);
    const EntityRef ref = w.ref();
    const int frames = s.run_until([&] { return g().get(ref) == nullptr; }, 200);
    EXPECT_EQ(frames, 76);  // 100 + 8 x 76 = 708 > 700
}

TEST_F(BoneWallTest, HoldingWallGoesBeyondItsNarrowerBounds) {
    // A rise may pass the hold bounds; the hold removes the wall at once.
    const struct {
        double tx, ty;
        bool kept;
    } cases[] = {{660, 240, true}, {661, 240, false}, {-20, 240, true}, {-21, 240, false},
                 {320, 500, true}, {320, 501, false}, {320, -20, true}, {320, -21, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
        reset();
        BoneWall& w = rising(g(), c.tx, c.ty, c.tx, c.ty, 10, 5, 100);
        const EntityRef ref = w.ref();
        s.run(5);
        ASSERT_NE(g().get(ref), nullptr);  // still rising
        s.frame();
        EXPECT_EQ(g().get(ref) != nullptr, c.kept);
    }
}

TEST_F(BoneWallTest, DriftingWallTravelsToTheOuterBounds) {
    BoneWall& w = spawn_bone_w(g(), {.x = 650, .y = 240, .length = 1.5, .width = 0.5, .alpha = 0.2, .rotation = 90,
                                     .speed = 5, .direction = 0, .depth = kDepthHazardBelow});
    EXPECT_EQ(w.md, 1);
    EXPECT_EQ(w.kuang, 1);
    EXPECT_EQ(w.yscale, 1.5);  // length before width here
    EXPECT_EQ(w.xscale, 0.5);
    EXPECT_EQ(w.c_color, colors::white);
    const EntityRef ref = w.ref();
    // Past 660 it keeps going: only the outer bound (x > 900) removes it.
    const int frames = s.run_until([&] { return g().get(ref) == nullptr; }, 200);
    EXPECT_EQ(frames, 52);  // 650 + 5 x 51 = 905 is seen in the 52nd step
}

// Frames (1-based) in which `bone_wall` played, with repeats for each play.
std::vector<int> entry_sounds(Session& s, int frames) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        s.frame();
        for (int i = 0; i < s.plays("bone_wall"); ++i) out.push_back(f);
    }
    return out;
}

TEST_F(BoneWallTest, EntrySoundCountsOtherWallsInTheBox) {
    // The target rectangle of the box: (320, 320), 200 x 140.
    auto box = [&] {
        g().global.f_x = 320;
        g().global.f_y = 320;
        g().global.f_w = 200;
        g().global.f_h = 140;
    };
    const Rect target{220, 250, 420, 390};

    {
        SCOPED_TRACE("a lone wall never sounds");
        box();
        rising(g(), 320, -100, 320, 320, 10, 100);
        EXPECT_TRUE(entry_sounds(s, 100).empty());
    }
    {
        SCOPED_TRACE("two walls already in the box sound together");
        reset();
        box();
        rising(g(), 300, 320, 300, 320, 10);
        rising(g(), 340, 320, 340, 320, 10);
        EXPECT_EQ(entry_sounds(s, 50), (std::vector<int>{1, 1}));
    }
    {
        SCOPED_TRACE("a drifting wall counts for a rising one");
        reset();
        box();
        rising(g(), 300, 320, 300, 320, 10);
        spawn_bone_w(g(), {.x = 340, .y = 320, .rotation = 0, .speed = 0, .direction = 0});
        EXPECT_EQ(entry_sounds(s, 50), (std::vector<int>{2, 2}));
    }
    {
        SCOPED_TRACE("two walls entering one after the other sound once each");
        reset();
        box();
        const EntityRef first = rising(g(), 320, -100, 320, 320, 10).ref();
        const EntityRef second = rising(g(), 320, 700, 320, 330, 4).ref();
        int first_in = 0, second_in = 0;
        std::vector<int> plays;
        for (int f = 1; f <= 150; ++f) {
            s.frame();
            for (int i = 0; i < s.plays("bone_wall"); ++i) plays.push_back(f);
            if (!first_in && rects_overlap(bounding_box(*g().get(first)), target)) first_in = f;
            if (!second_in && rects_overlap(bounding_box(*g().get(second)), target)) second_in = f;
        }
        ASSERT_GT(first_in, 0);
        ASSERT_GT(second_in, first_in);
        ASSERT_EQ(plays.size(), 2u);
        // The first to enter sounds for the other at once; the second is
        // counted by the earlier wall's pass on the next frame.
        EXPECT_EQ(plays[0], first_in);
        EXPECT_EQ(plays[1], second_in + 1);
    }
}

TEST_F(BoneWallTest, HurtsStillAndMovingHeartsWhateverItsColour) {
    const struct {
        Rgb color;
        bool steered;
    } cases[] = {{colors::orange, false}, {colors::orange, true}, {colors::cyan, false},
                 {colors::cyan, true},    {colors::white, false}, {colors::black, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color.g << (c.steered ? " steered" : " still"));
        reset();
        place_heart(320, 240);
        spawn_bone_wall(g(), {.x = 320, .y = 240, .rotation = 0, .color = c.color, .to_x = 320, .to_y = 240,
                              .rise = 100, .hold = 100, .step = 10, .withdraw = 5});
        if (c.steered) s.press(Key::Right);
        s.run(4);
        EXPECT_EQ(hits(), 4);
    }
}

}  // namespace
}  // namespace vl::test
