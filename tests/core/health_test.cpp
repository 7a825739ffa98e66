// HP and KR: the damage amounts, the clamp that keeps HP at 1 or more, the
// KR drain with its carried-over counter, and the life number's text and place.
#include <gtest/gtest.h>

#include "core/damage.h"
#include "core/data.h"
#include "hazards/bone.h"
#include "support/battle.h"

namespace vl::test {
namespace {

// A still, free heart in the middle of a 140 x 140 box during an even turn
// that runs no script.
BattleSession heart_in_box(int reduction) {
    BattleSession s;
    s.to_enemy_turn(6);
    s.gl().reduction = reduction;
    s.gl().soul = 1;
    s.gl().f_w = s.gl().f_h = 140;
    // The centre of the box, and the spot where the tests below spawn their bones, so a bone
    // touches the heart from its first frame.
    s.soul().x = s.soul().y = 320;
    return s;
}

TEST(Damage, StandardAndSpearAmountsInBothModes) {
    struct Case {
        bool spear;
        int reduction;
        double hp, kr;
        int hurts;
    };
    const Case cases[] = {
        {false, 0, 1, 0.6, 1},
        {false, 1, 0.5, 0.2, 1},
        {true, 0, 3, 1.5, 2},
        {true, 1, 1, 0.5, 2},
    };
    for (const Case& c : cases) {
        BattleSession s;
        s.gl().reduction = c.reduction;
        // Discards the sounds queued so far, so that the count below covers this hit alone.
        s.game.take_sounds();
        if (c.spear) take_spear_hit(s.game);
        else take_hit(s.game);
        // Both values start at 120: a spear hit with reduction 0 leaves HP at 117 and kr at 118.5.
        EXPECT_NEAR(s.gl().HP, 120 - c.hp, 1e-9) << c.spear << c.reduction;
        EXPECT_NEAR(s.gl().kr, 120 - c.kr, 1e-9) << c.spear << c.reduction;
        const auto sounds = s.game.take_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEvent{SoundEvent::Type::Play, "hurt", 0}),
                  c.hurts);
    }
}

TEST(Clamp, HpNeverShowsBelowOneWhileKrKeepsFalling) {
    for (int reduction : {0, 1}) {
        BattleSession s = heart_in_box(reduction);
        s.gl().HP = 1;
        s.gl().kr = 50;
        // With speed 0 the bone stays on the heart and goes on hitting during the three frames.
        spawn_bone(s.game, {.x = 320, .y = 320, .length = 3, .speed = 0, .direction = 0});
        s.run(3);
        EXPECT_EQ(s.gl().HP, 1) << reduction;
        // Three hits take at least 1.8 from kr, or 0.6 when reduced, so it must end below 48.2 or
        // 49.4; the 1e-9 allows for rounding.
        EXPECT_LT(s.gl().kr, 50 - 3 * (reduction ? 0.2 : 0.6) + 1e-9) << reduction;
    }
}

TEST(Clamp, CapsHpAtTheMaximumAndKrAt120) {
    BattleSession s;
    s.gl().HP = 150;
    s.gl().kr = 130;
    s.frame();
    EXPECT_EQ(s.gl().HP, 120);
    EXPECT_EQ(s.gl().kr, 120);
}

TEST(KrDrain, APointEveryTwentyFramesAboveHpWithTheCountCarriedOver) {
    BattleSession s = heart_in_box(0);
    s.gl().HP = 100;
    s.gl().kr = 110;
    s.run(19);
    EXPECT_EQ(s.gl().kr, 110);
    EXPECT_EQ(s.gl().color, colors::magenta);
    s.frame();
    EXPECT_EQ(s.gl().kr, 109);

    // The count began again from 0 with the point just taken, so it now stands at 15.
    s.run(15);
    s.gl().kr = 100;  // at HP: the drain stops, the count of 15 stays
    s.run(30);
    EXPECT_EQ(s.gl().kr, 100);
    EXPECT_EQ(s.gl().color, colors::white);
    // creat's kr is the frame counter, not the health value of the same name in gl().
    EXPECT_EQ(s.creat().kr, 15);
    s.gl().kr = 105;
    // The 15 kept and these 4 make 19, one short of a point; the next frame completes the 20.
    s.run(4);
    EXPECT_EQ(s.gl().kr, 105);
    s.frame();
    EXPECT_EQ(s.gl().kr, 104);
}

TEST(KrDrain, NeverEndsTheBattleOnItsOwn) {
    BattleSession s = heart_in_box(0);
    s.gl().HP = 1;
    s.gl().kr = 3;
    // Long enough for ten points, but the drain stops where kr meets HP: 3 falls to 1 within 40
    // frames and stays there.
    s.run(200);
    EXPECT_EQ(s.game.room(), "fight1");
    EXPECT_EQ(s.gl().kr, 1);
}

TEST(LifeNumber, ReducedHitAtFullHealthReads119_80) {
    BattleSession s = heart_in_box(1);
    spawn_bone(s.game, {.x = 320, .y = 320, .length = 3, .speed = 0, .direction = 0});
    s.frame();
    const KrNumber n = kr_number(s.gl().kr);
    // The reduced hit takes 0.2 from 120, and a value with a fraction is written with two
    // decimals.
    EXPECT_EQ(n.text, "119.80");
    EXPECT_EQ(n.x, 475);
}

TEST(LifeNumber, TextAndPlaceByValue) {
    struct Case {
        double kr;
        const char* text;
        double x;
    };
    // Whole values show no decimals, and the text starts at 475 for the values from 100 up but at
    // 480 for the shorter ones below.
    for (const Case& c : {Case{120, "120", 475}, Case{100, "100", 475}, Case{99.4, "99.40", 480},
                          Case{7, "7", 480}, Case{0, "0", 480}}) {
        const KrNumber n = kr_number(c.kr);
        EXPECT_EQ(n.text, c.text) << c.kr;
        EXPECT_EQ(n.x, c.x) << c.kr;
    }
}

}  // namespace
}  // namespace vl::test
