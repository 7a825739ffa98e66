// Enemy turn 4: the corridor of falling pairs beside the stepped-aside boss,
// the upside-down floor with its spears and sliding bones, the red heart
// among grown bones and long bones at its height, and the turn's end under a
// black flash that brings in the background.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "boss/vass.h"
#include "hazards/bone.h"
#include "hazards/jt.h"
#include "heart/soul_di.h"
#include "screens/bjbj.h"
#include "screens/black.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

constexpr int kTurn4 = 7;

struct Pair {
    int clock;
    double left, right;
};

TEST(Turn4, CorridorPairsSnakeDownTheTallBoxBesideTheBoss) {
    LateTurn s(kTurn4);
    Vass& vass = s.the<Vass>();
    std::vector<Pair> pairs;
    std::map<int, double> boss_x;
    s.run_through(169, [&](int clock) {
        const auto bones = s.made<Bone>();
        ASSERT_EQ(bones.size() % 2, 0u) << clock;
        for (std::size_t i = 0; i < bones.size(); i += 2) {
            for (const Bone* b : {bones[i], bones[i + 1]}) {
                // Spawned on the top edge, moved down once by now.
                EXPECT_EQ(b->yprevious, 0) << clock;
                EXPECT_EQ(b->y, 10) << clock;
                EXPECT_EQ(b->direction, 270) << clock;
                EXPECT_EQ(b->speed, 10) << clock;
                EXPECT_EQ(b->rotation, 90) << clock;
                EXPECT_EQ(b->yscale, 2) << clock;
                EXPECT_EQ(b->xscale, 1) << clock;
                EXPECT_EQ(b->b_color, colors::white) << clock;
                EXPECT_EQ(b->depth, -111) << clock;
                EXPECT_EQ(b->mods, 0) << clock;
            }
            pairs.push_back({clock, bones[i]->x, bones[i + 1]->x});
        }
        boss_x[clock] = vass.x_2;
        EXPECT_EQ(vass.x_1, vass.x_2 - 2) << clock;
        if (clock == 10) {
            EXPECT_EQ(s.soul().x, 320);
            EXPECT_EQ(s.gl().soul, 1);
        }
        if (clock == 20) {
            EXPECT_EQ(s.gl().f_x, 320);
            EXPECT_EQ(s.gl().f_y, 230);
            EXPECT_EQ(s.gl().f_w, 150);
            EXPECT_EQ(s.gl().f_h, 300);
        }
        EXPECT_EQ(s.kuang().depth, 0) << clock;
    });

    // One pair every 3 frames from 40 to 166, three at once at 169.
    ASSERT_EQ(pairs.size(), 46u);
    for (std::size_t i = 0; i < 43; ++i) EXPECT_EQ(pairs[i].clock, 40 + 3 * static_cast<int>(i));
    for (std::size_t i = 43; i < 46; ++i) EXPECT_EQ(pairs[i].clock, 169);

    // The positions the corridor is described by.
    const std::map<int, double> listed = {{40, 265}, {58, 295}, {76, 265}, {79, 265}, {94, 240},
                                          {97, 240}, {142, 320}, {163, 285}, {166, 285}};
    for (const Pair& p : pairs)
        if (auto it = listed.find(p.clock); it != listed.end()) {
            EXPECT_EQ(p.left, it->second) << p.clock;
        }
    EXPECT_EQ(pairs[43].left, 280);
    EXPECT_EQ(pairs[44].left, 275);
    EXPECT_EQ(pairs[45].left, 270);
    // Pair to pair the left bone moves 5 pixels, save the repeats and the one
    // step of 10.
    const std::map<int, double> not_five = {{79, 0}, {97, 0}, {103, 10}, {166, 0}};
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const auto it = not_five.find(pairs[i].clock);
        EXPECT_EQ(std::abs(pairs[i].left - pairs[i - 1].left), it == not_five.end() ? 5 : it->second)
            << "pair " << i << " at " << pairs[i].clock;
    }
    for (const Pair& p : pairs)
        EXPECT_EQ(p.right - p.left, p.clock <= 142 ? 105 : p.clock == 145 ? 115 : 125) << p.clock;

    // The boss slides left 15 a frame from clock 10 and stops at 140.
    EXPECT_EQ(boss_x[9], 320);
    EXPECT_EQ(boss_x[10], 305);
    EXPECT_EQ(boss_x[20], 155);
    EXPECT_EQ(boss_x[21], 140);
    EXPECT_EQ(boss_x[169], 140);
}

TEST(Turn4, UpsideDownFromTheSlamToTheTurnsEnd) {
    LateTurn s(kTurn4);
    Vass& vass = s.the<Vass>();
    s.run_through(1260, [&](int clock) {
        ASSERT_EQ(s.game.view.angle, clock >= 170 && clock < 1260 ? 180 : 0) << clock;
        if (clock == 170) {
            EXPECT_EQ(s.gl().soul, 2);
            EXPECT_EQ(s.gl().s_head, 3);
            EXPECT_EQ(s.gl().f_x, 320);
            EXPECT_EQ(s.gl().f_y, 320);
            EXPECT_EQ(s.gl().f_w, 140);
            EXPECT_EQ(s.gl().f_h, 140);
            EXPECT_EQ(vass.x_2, 320);
            EXPECT_EQ(vass.x_1, 318);
            EXPECT_TRUE(s.played("shua"));
        }
        if (clock > 170 && clock < 1260) {
            EXPECT_EQ(vass.x_2, 320) << clock;
        }
        if (clock == 1255) {
            EXPECT_EQ(s.made<Black>().size(), 1u);
            EXPECT_EQ(s.game.count<Bone>(), 0);
            EXPECT_EQ(s.game.count<Jt>(), 0);
            EXPECT_EQ(s.game.count<Jt111>(), 0);
        }
    });
    // The teardown frame.
    EXPECT_EQ(s.gl().huihe, kTurn4 + 1);
    EXPECT_EQ(vass.x_2, 320);
    EXPECT_EQ(vass.x_1, 318);
    EXPECT_EQ(s.game.count<Black>(), 1);  // the flash of 1255 still covers the hand-back
    const auto background = s.made<Bjbj>();
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->x, 320);
    EXPECT_EQ(background[0]->y, 240);
    EXPECT_EQ(background[0]->depth, 1);
    // It stays into the player turn, and nothing turns the view again.
    s.run(300);
    EXPECT_EQ(s.game.count<Bjbj>(), 1);
    EXPECT_EQ(s.game.view.angle, 0);
}

TEST(Turn4, SpearsFloorBonesGrownBonesAndLongBonesAtTheHeartsHeight) {
    LateTurn s(kTurn4);
    std::map<int, int> spears, floor_bones, grown, long_bones, rings;
    std::map<int, double> heart_y;
    s.run_through(1259, [&](int clock) {
        heart_y[clock] = s.soul().y;
        // Keep the red heart moving up and down, so that where it stood a
        // frame ago differs from where it stands.
        if (clock >= 640) {
            const bool up = (clock / 20) % 2 == 0;
            s.release(up ? Key::Down : Key::Up);
            s.press(up ? Key::Up : Key::Down);
        }
        for (const Jt* j : s.made<Jt>()) {
            ++spears[clock];
            EXPECT_TRUE(j->x == 0 || j->x == 640) << clock;
            EXPECT_EQ(j->g_x, j->x == 0 ? 200 : 440) << clock;
            EXPECT_TRUE(j->y == 260 || j->y == 320 || j->y == 380) << clock;
            EXPECT_EQ(j->g_y, j->y) << clock;
            EXPECT_EQ(j->spd, 7) << clock;
            EXPECT_EQ(j->depth, -121) << clock;
        }
        for (const Bone* b : s.made<Bone>()) {
            if (clock < 170) continue;  // the corridor's pairs
            EXPECT_EQ(b->depth, -111) << clock;
            EXPECT_EQ(b->b_color, colors::white) << clock;
            if (b->mods == 0) {
                ++floor_bones[clock];
                EXPECT_EQ(b->xprevious, 500) << clock;
                EXPECT_EQ(b->y, 380) << clock;
                EXPECT_EQ(b->speed, 3) << clock;
                EXPECT_EQ(b->direction, 180) << clock;
                EXPECT_EQ(b->yscale, 1) << clock;
            } else if (b->i_y == 9) {
                ++long_bones[clock];
                EXPECT_EQ(b->x, 390) << clock;
                EXPECT_EQ(b->y, heart_y[clock - 1]) << clock;
                EXPECT_EQ(b->rotation, 279) << clock;
                EXPECT_EQ(b->over, 70) << clock;
                EXPECT_EQ(b->mods, 3) << clock;
            } else {
                ++grown[clock];
                EXPECT_EQ(b->mods, 3) << clock;
                EXPECT_EQ(b->over, 300) << clock;
                const bool side = b->x == 320 || b->y == 320;
                EXPECT_EQ(b->i_y, side ? 3.2 : 5) << b->x << "," << b->y;
                const double rotation = side ? (b->x == 320 ? 0 : 90) : (b->x == b->y ? 45 : 105);
                EXPECT_EQ(b->rotation, rotation) << b->x << "," << b->y;
            }
        }
        if (!s.made<SoulDi>().empty()) ++rings[clock];
        if (clock == 630) {
            EXPECT_EQ(s.gl().soul, 1);
        }
    });
    ASSERT_NE(heart_y[809], heart_y[808]) << "the heart should be moving when the long bones come";

    std::map<int, int> want_spears{{170, 6}, {330, 6}, {510, 6}};
    for (int t = 600; t <= 1200; t += 30) want_spears[t] = t == 1080 ? 12 : 6;
    EXPECT_EQ(spears, want_spears);
    std::map<int, int> want_floor;
    for (int t = 180; t <= 570; t += 30) want_floor[t] = 1;
    EXPECT_EQ(floor_bones, want_floor);
    EXPECT_EQ(grown, (std::map<int, int>{{750, 8}}));
    EXPECT_EQ(long_bones, (std::map<int, int>{{810, 1}, {900, 1}, {990, 1}, {1080, 2}, {1110, 1}, {1140, 1}, {1170, 1}}));
    // The slam at 170 rings by itself; the red heart's ring at 630 is the turn's.
    EXPECT_EQ(rings.count(630), 1u);
}

}  // namespace
}  // namespace vl::test
