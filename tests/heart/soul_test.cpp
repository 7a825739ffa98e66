// The heart: menu glide, free walking with X, the gravity modes with their
// rises, floor lines and slams, the ring and the shake, and the clamp.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/act.h"
#include "commands/fight.h"
#include "commands/item.h"
#include "commands/mecry.h"
#include "hazards/bone.h"
#include "heart/heart_fixture.h"
#include "heart/soul_blue.h"
#include "heart/soul_di.h"

namespace vl::test {
namespace {

TEST(MenuHeart, GlidesHalfwayToEachMenuTarget) {
    struct Case {
        int select, button, act_select;
        double x, y, rotation;
    };
    const Case cases[] = {
        {0, 1, 0, 45, 453, 0},  {0, 2, 0, 207, 453, 0}, {0, 3, 0, 367, 453, 0}, {0, 4, 0, 525, 453, 0},
        {1, 1, 0, 50, 290, 0},  {2, 2, 1, 50, 290, 0},  {2, 2, 2, 400, 290, 0}, {2, 2, 3, 50, 330, 0},
        {4, 4, 0, 50, 290, 0},  {3, 3, 0, 70, 320, 90},
    };
    for (const Case& c : cases) {
        BattleSession s;
        s.to_player_turn(6);
        s.gl().energy = 100;
        // The buttons would react to the menu fields; the heart alone is under test.
        s.game.remove_all<Act>();
        s.game.remove_all<Fight>();
        s.game.remove_all<Item>();
        s.game.remove_all<Mecry>();
        s.gl().select = c.select;
        s.gl().button = c.button;
        s.gl().act_select = c.act_select;
        s.soul().x = 0;
        s.soul().y = 0;
        s.run(40);
        EXPECT_NEAR(s.soul().x, c.x, 1e-6) << c.select << "/" << c.button << "/" << c.act_select;
        EXPECT_NEAR(s.soul().y, c.y, 1e-6) << c.select << "/" << c.button << "/" << c.act_select;
        EXPECT_EQ(s.soul().rotation, c.rotation);
    }
}

TEST(MenuHeart, ItemAndMercyTargetsAreTakenAFrameLate) {
    for (const bool late : {false, true}) {
        BattleSession s;
        s.to_player_turn(6);
        s.gl().energy = 100;
        s.game.remove_all<Act>();
        s.game.remove_all<Fight>();
        s.game.remove_all<Item>();
        s.game.remove_all<Mecry>();
        s.run(40);  // resting on FIGHT at (45, 453)
        s.gl().select = late ? 3 : 1;
        s.gl().button = late ? 3 : 1;
        s.frame();
        // FIGHT's menu target pulls at once; ITEM's only from the next frame.
        EXPECT_NEAR(s.soul().x, late ? 45 : 47.5, 1e-6);
        s.frame();
        EXPECT_NEAR(s.soul().x, late ? 57.5 : 48.75, 1e-6);
    }
}

TEST(MenuHeart, StaysWhereItIsWithoutTheBarAndForcesModeZero) {
    BattleSession s;
    s.to_player_turn(6);
    s.gl().energy = 100;
    s.gl().player = 0;
    s.gl().soul = 2;
    s.soul().x = 100;
    s.soul().y = 200;
    s.soul().speed = 5;
    s.frame();
    EXPECT_EQ(s.soul().x, 100);
    EXPECT_EQ(s.soul().y, 200);
    EXPECT_EQ(s.gl().soul, 0);
    EXPECT_EQ(s.soul().speed, 0);
    EXPECT_EQ(s.gl().p_col, colors::red);
}

TEST(FreeHeart, XSlowsTheWalkFromTheNextFrameAndTheClampHoldsItInside) {
    HeartSession s(1);
    s.press(Key::Right);
    s.press(Key::X);
    s.frame();
    EXPECT_EQ(s.soul().x, 323);  // still the speed read last frame
    s.frame();
    EXPECT_EQ(s.soul().x, 325);
    s.release(Key::X);
    s.frame();
    EXPECT_EQ(s.soul().x, 327);
    s.frame();
    EXPECT_EQ(s.soul().x, 330);
    s.press(Key::Up);
    s.run(60);
    EXPECT_EQ(s.soul().x, s.right() - 7);
    EXPECT_EQ(s.soul().y, s.top() + 7);
    EXPECT_EQ(s.gl().p_x, s.right() - 7);  // copied at the start of each step
    EXPECT_EQ(s.gl().p_col, colors::red);
}

TEST(FreeHeart, ConfinedToTheTargetRectangleNotTheEasedBox) {
    HeartSession s(1);
    s.run(60);
    s.gl().f_w = 40;
    s.soul().x = 400;
    s.frame();
    EXPECT_EQ(s.soul().x, 320 + 20 - 7);
    EXPECT_GT(s.kuang().width, 40);  // the drawn box is still easing in
}

struct GravityCase {
    int mode;
    double rotation;
    double rest_x, rest_y;  // offsets from the box centre: the side it falls to
};

class GravityHeart : public ::testing::TestWithParam<GravityCase> {};

TEST_P(GravityHeart, FallsToItsSideAndTouchesItsFloorLine) {
    const GravityCase& gc = GetParam();
    HeartSession s(gc.mode);
    s.settle();
    EXPECT_EQ(s.soul().x, 320 + gc.rest_x);
    EXPECT_EQ(s.soul().y, 320 + gc.rest_y);
    EXPECT_EQ(s.soul().rotation, gc.rotation);
    EXPECT_EQ(s.gl().p_col, colors::blue);
    EXPECT_EQ(s.soul().jump, 1);
    EXPECT_EQ(s.soul().spd, 4.5);
    EXPECT_GT(s.soul().c, 0);
}

// Mode 5's floor is a slanted line from the top right corner to 8 pixels in
// at the bottom; the heart resting at the right wall touches it as well.
INSTANTIATE_TEST_SUITE_P(Modes, GravityHeart,
                         ::testing::Values(GravityCase{2, 0, 0, 63}, GravityCase{3, 180, 0, -63},
                                           GravityCase{4, 270, -63, 0}, GravityCase{5, 90, 63, 0}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST(GravityHeart, HeldRiseClimbs34FramesOffTheLineAndIsSpentOnThe39th) {
    HeartSession s(2);
    s.settle();
    s.press(Key::Up);
    // While the heart still touches its floor line, the line restores the
    // rise speed; the count starts on the first frame the rise speed falls.
    int off_line = 0, climbing = 0, spent_on = 0;
    for (int i = 0; i < 80 && spent_on == 0; ++i) {
        const double y0 = s.soul().y;
        s.frame();
        if (s.soul().spd < 4.5) ++off_line;
        if (off_line > 0 && s.soul().y < y0) ++climbing;
        if (s.soul().act == 1) spent_on = off_line;
    }
    EXPECT_EQ(climbing, 34);
    EXPECT_EQ(spent_on, 39);
}

TEST(GravityHeart, ReleasingTheKeyEndsTheRiseButKeepsTheVelocity) {
    HeartSession s(2);
    s.settle();
    s.press(Key::Up);
    s.run(6);
    const double rising = s.soul().speed;
    s.release(Key::Up);
    s.frame();
    EXPECT_EQ(s.soul().act, 1);
    EXPECT_EQ(s.soul().jump, 0);
    EXPECT_EQ(s.soul().spd, 0);
    EXPECT_NEAR(s.soul().speed, rising - 0.4, 1e-9);  // gravity slows it, nothing stops it
}

// Orange hurts a heart that stands still, cyan one that moves; a heart that
// rests on its floor or presses against a side has moved before its clamp.
TEST(GravityHeart, RestingAndPressedHeartsCountAsMovingForTheBones) {
    struct Case {
        const char* what;
        int mode;
        bool press_left;
        Rgb color;
        bool hurts;
    };
    const Case cases[] = {
        {"still free heart, orange", 1, false, colors::orange, true},
        {"still free heart, cyan", 1, false, colors::cyan, false},
        {"resting gravity heart, orange", 2, false, colors::orange, false},
        {"resting gravity heart, cyan", 2, false, colors::cyan, true},
        {"free heart pressed left, orange", 1, true, colors::orange, false},
        {"free heart pressed left, cyan", 1, true, colors::cyan, true},
    };
    for (const Case& c : cases) {
        HeartSession s(c.mode);
        if (c.press_left) s.press(Key::Left);
        s.settle();
        // Tall enough to reach a resting heart however far its gravity has
        // carried it past the floor before the clamp.
        spawn_bone(s.game, {.x = s.soul().x, .y = s.soul().y, .length = 10, .speed = 0, .direction = 0,
                            .color = c.color});
        s.frame();  // the bone's first step picks its rule
        const double hp = s.gl().HP;
        s.run(10);
        EXPECT_EQ(s.gl().HP < hp, c.hurts) << c.what;
        EXPECT_EQ(s.gl().HP, c.hurts ? hp - 10 : hp) << c.what;
    }
}

TEST(GravityHeart, SlamsPushUntilTheSecondContactThenShakeOnce) {
    struct Case {
        const char* what;
        int mode, gesture;
        Key rise_key;
        bool hold_rise;
        int shakes, rings;
    };
    const Case cases[] = {
        {"mode 2", 2, 3, Key::Up, false, 1, 1},
        // Every rise clears the count, so the slam keeps pushing.
        {"mode 2 with up held", 2, 3, Key::Up, true, 0, 1},
        // Modes 3 and 5 keep counting through rises and make no ring.
        {"mode 3 with down held", 3, 1, Key::Down, true, 1, 0},
        {"mode 5", 5, 2, Key::Left, false, 1, 0},
    };
    for (const Case& c : cases) {
        HeartSession s(c.mode);
        s.settle();
        if (c.hold_rise) s.press(c.rise_key);
        s.gl().s_head = c.gesture;
        int shakes = 0, rings = 0;
        for (int i = 0; i < 19; ++i) {
            s.frame();
            shakes += s.plays("peng");
            rings += s.plays("blue_s");
        }
        EXPECT_EQ(shakes, c.shakes) << c.what;
        EXPECT_EQ(rings, c.rings) << c.what;
        EXPECT_EQ(s.soul().d, 1) << c.what;
    }
}

TEST(GravityHeart, SlamGravityDiffersByMode) {
    struct Case {
        int mode, gesture;
        double gravity;
    };
    for (const Case& c : {Case{2, 3, 0.9}, Case{3, 1, 0.4}, Case{5, 2, 0.9}}) {
        HeartSession s(c.mode);
        s.settle();
        // Lift it off its floor so that no landing ends the impulse in this frame.
        s.soul().x = 320;
        s.soul().y = 320;
        s.gl().s_head = c.gesture;
        s.frame();
        EXPECT_EQ(s.soul().gravity, c.gravity) << c.mode;
        EXPECT_EQ(s.soul().speed, 25 + c.gravity) << c.mode;
    }
}

TEST(ForcedFall, SinksFourPixelsAFrameAndKeepsTheColour) {
    HeartSession s(2);
    s.settle();
    s.gl().soul = 6;
    s.soul().y = 300;
    s.press(Key::Left);
    s.frame();
    EXPECT_EQ(s.soul().y, 304 + s.soul().speed);  // the old speed is left as it was
    EXPECT_EQ(s.soul().x, 317);
    EXPECT_EQ(s.soul().gravity, 0);
    EXPECT_EQ(s.gl().p_col, colors::blue);
}

TEST(Ring, GrowsFadesAndGoesAfterTenFramesFollowingTheHeart) {
    HeartSession s(1);
    SoulDi& ring = s.game.create<SoulDi>(320, 320, -21);
    EXPECT_EQ(s.game.sounds().back().name, "blue_s");
    const EntityRef ref = ring.ref();
    for (int n = 1; n <= 9; ++n) {
        s.frame();
        const auto* r = static_cast<const SoulDi*>(s.game.get(ref));
        ASSERT_NE(r, nullptr) << n;
        EXPECT_NEAR(r->alpha, 1 - 0.1 * n, 1e-9);
        EXPECT_EQ(r->xscale, 1 + n);
        EXPECT_EQ(r->yscale, 1 + 0.5 * n);
    }
    s.frame();
    EXPECT_EQ(s.game.get(ref), nullptr);
}

TEST(Shake, OffsetsThePortForFourFramesThenPutsItBack) {
    HeartSession s(1);
    s.game.create<SoulBlue>(0, 0, -20);
    EXPECT_EQ(s.game.sounds().back().name, "peng");
    const double expected[] = {0, 2 * std::sin(1.8), 2 * std::sin(2.7), 2 * std::sin(3.6), 0, 0};
    for (double e : expected) {
        s.frame();
        EXPECT_NEAR(s.game.view.port_x, e, 1e-9);
        EXPECT_NEAR(s.game.view.port_y, e, 1e-9);
    }
    EXPECT_NEAR(expected[1], 1.95, 0.005);
    EXPECT_NEAR(expected[2], 0.85, 0.005);
    EXPECT_NEAR(expected[3], -0.89, 0.005);
    EXPECT_EQ(s.game.count<SoulBlue>(), 0);
}

}  // namespace
}  // namespace vl::test
