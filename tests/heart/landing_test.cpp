// A gravity heart resting on its floor is hit where it is drawn: the clamp
// that stops it also ends its fall, so its speed into the floor never piles up.
#include <gtest/gtest.h>

#include "hazards/bone.h"
#include "heart_fixture.h"

namespace vl::test {
namespace {

struct LandingCase {
    int mode;
    double bone_x, bone_y, rotation;  // a white bone lying along the side the heart rests on
};

class RestingHeart : public ::testing::TestWithParam<LandingCase> {};

TEST_P(RestingHeart, IsHitByABoneLyingWhereItRests) {
    const LandingCase& c = GetParam();
    HeartSession s(c.mode);
    s.run(300);  // long enough for an unchecked fall speed to reach 120
    EXPECT_LT(s.soul().speed, 1) << "the floor ends the fall";
    const double hp = s.gl().HP;
    spawn_bone(s.game, {.x = c.bone_x, .y = c.bone_y, .length = 1, .rotation = c.rotation, .speed = 0, .direction = 0});
    s.frame();
    EXPECT_LT(s.gl().HP, hp);
    EXPECT_TRUE(s.played("hurt"));
}

INSTANTIATE_TEST_SUITE_P(Modes, RestingHeart,
                         ::testing::Values(LandingCase{2, 320, 383, 90}, LandingCase{3, 320, 257, 90},
                                           LandingCase{4, 257, 320, 0}, LandingCase{5, 383, 320, 0}));

TEST(RestingHeart, StillCountsAsMovingForAnOrangeBone) {
    HeartSession s(2);
    s.run(300);
    const double hp = s.gl().HP;
    spawn_bone(s.game, {.x = 320, .y = 383, .length = 1, .rotation = 90, .speed = 0, .direction = 0,
                        .color = colors::orange});
    s.run(5);
    EXPECT_EQ(s.gl().HP, hp);
}

TEST(RestingHeart, ARiseStillLeavesTheFloor) {
    HeartSession s(2);
    s.run(300);
    const double rest = s.soul().y;
    s.press(Key::Up);
    s.run(10);
    EXPECT_LT(s.soul().y, rest - 20);
}

}  // namespace
}  // namespace vl::test
