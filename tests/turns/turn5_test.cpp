// Enemy turn 5: the box widened but not raised, the fence of coloured posts,
// the walls and spear pairs, the beams across the middle with tall bones, and
// the blue heart hopping over walls through the floor.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "turns/enemy_turn.h"

namespace vl::test {
namespace {

// Plays the turn that huihe numbers 9 and compares what it spawns with tables of clocks and
// places. LateTurn's run_through calls a lambda at each clock, where made gives the spawns of that
// frame and gl() the current state. The lambdas check fixed values at once and collect the varying
// ones by clock; the collections are compared after the run, so a missing or extra spawn fails as
// well. Colours are drawn at random from the seed, while places and clocks must not depend on it.
constexpr int kTurn5 = 9;

bool orange_or_cyan(Rgb c) { return c == colors::orange || c == colors::cyan; }

TEST(Turn5, BoxWidensToTwoHundredAndItsHeightStays128) {
    LateTurn s(kTurn5);
    // An ASSERT that fails in the lambda returns from that one call, not from the test, so the run
    // goes on to the next clock.
    s.run_through(1400, [&](int clock) {
        ASSERT_EQ(s.gl().f_h, 128) << clock;
        // The width changes on the exact frame: 575 at 19, 200 from 20 to 1399, and 575 again at
        // 1400, the frame the turn ends.
        ASSERT_EQ(s.gl().f_w, clock >= 20 && clock < 1400 ? 200 : 575) << clock;
        ASSERT_EQ(s.kuang().height, 128) << clock;
        ASSERT_EQ(s.kuang().depth, clock < 1400 ? -2 : 0) << clock;
    });
    EXPECT_EQ(s.gl().huihe, kTurn5 + 1);
}

// Where every coloured bone of the turn rises or starts, and when.
using Post = std::tuple<int, double, double, double>;  // clock, x, y, shrink frame

// Eight seeds must give the same posts and tall bones at the same clocks but different colours.
// The counters outside the loop add up over the seeds, while the lists inside start empty for each
// one. Seed 1 is then played again to show that its colours repeat.
TEST(Turn5, FencePostsAndTallBonesEachDrawOrangeOrCyan) {
    // How many posts and tall bones came orange, over all seeds.
    int posts_seen = 0, orange_posts = 0, tall_seen = 0, orange_tall = 0;
    std::vector<Rgb> first_run;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        LateTurn s(kTurn5, seed);
        std::vector<Post> posts;
        std::vector<int> tall;
        std::vector<Rgb> colours;
        s.run_through(1100, [&](int clock) {
            for (const Bone* b : s.made<Bone>()) {
                if (b->depth == -11111) continue;  // under the command bar
                ASSERT_TRUE(orange_or_cyan(b->b_color)) << clock;
                // Posts and tall bones go into one list in spawn order, so comparing two lists
                // compares the whole run of 9 + 13 = 22 draws.
                colours.push_back(b->b_color);
                EXPECT_EQ(b->depth, -111);
                EXPECT_EQ(b->rotation, 0);
                EXPECT_EQ(b->xscale, 1);
                // Posts are told apart by mods 3; whatever else is left must be a tall bone with
                // mods 0.
                if (b->mods == 3) {
                    EXPECT_EQ(b->i_y, 8);
                    posts.emplace_back(clock, b->x, b->y, b->over);
                    ++posts_seen;
                    orange_posts += b->b_color == colors::orange;
                } else {
                    ASSERT_EQ(b->mods, 0);
                    EXPECT_EQ(b->xprevious, 540);
                    EXPECT_EQ(b->y, 320);
                    EXPECT_EQ(b->yscale, 10);
                    EXPECT_EQ(b->speed, 5);
                    EXPECT_EQ(b->direction, 180);
                    tall.push_back(clock);
                    ++tall_seen;
                    orange_tall += b->b_color == colors::orange;
                }
            }
        });
        // Clock and last number add up to 730 in each row, as in 50 + 680 and 90 + 640: a post
        // that comes 10 frames later has 10 less in over. The posts spread outwards from x 320 in
        // mirrored pairs, with y switching between 440 and 200.
        const std::vector<Post> want_posts = {
            {50, 320, 440, 680}, {60, 290, 200, 670}, {60, 350, 200, 670}, {70, 260, 440, 660}, {70, 380, 440, 660},
            {80, 230, 200, 650}, {80, 410, 200, 650}, {90, 200, 440, 640}, {90, 440, 440, 640},
        };
        EXPECT_EQ(posts, want_posts) << seed;
        std::vector<int> want_tall;
        for (int t = 725; t <= 925; t += 20) want_tall.push_back(t);
        want_tall.insert(want_tall.end(), {975, 1065});
        EXPECT_EQ(tall, want_tall) << seed;

        // Seed 1 has to stay first in the list, because the other seeds are compared with the
        // colours it leaves here.
        if (seed == 1) first_run = colours;
        else EXPECT_NE(colours, first_run) << "seed " << seed << " drew the same colours as seed 1";
    }
    // 72 posts and 104 tall bones: both colours come up, neither hugely more.
    EXPECT_GT(orange_posts, posts_seen / 4);
    // With 72 posts the bounds are 18 and 54, so 19 to 53 orange ones pass; for the 104 tall bones
    // it is 27 to 77.
    EXPECT_LT(orange_posts, posts_seen * 3 / 4);
    EXPECT_GT(orange_tall, tall_seen / 4);
    EXPECT_LT(orange_tall, tall_seen * 3 / 4);

    // The same seed draws the same colours.
    LateTurn again(kTurn5, 1);
    std::vector<Rgb> colours;
    again.run_through(1100, [&](int) {
        // The same bones must be left out here as in the first run, or the two colour lists would
        // not line up.
        for (const Bone* b : again.made<Bone>())
            if (b->depth != -11111) colours.push_back(b->b_color);
    });
    EXPECT_EQ(colours, first_run);
}

TEST(Turn5, WallsSpearPairsBeamsAndTheFloorWalls) {
    LateTurn s(kTurn5);
    std::map<int, std::vector<double>> spear_heights;
    std::map<int, std::vector<double>> blaster_starts;  // rotations, left then right
    std::map<int, int> closing_walls, floor_walls;
    s.run_through(1400, [&](int clock) {
        for (const Jt* j : s.made<Jt>()) {
            EXPECT_EQ(j->g_x, j->x == 0 ? 150 : 590) << clock;
            EXPECT_TRUE(j->x == 0 || j->x == 640) << clock;
            EXPECT_EQ(j->g_y, j->y) << clock;
            EXPECT_EQ(j->spd, 3) << clock;
            EXPECT_EQ(j->depth, -222) << clock;
            spear_heights[clock].push_back(j->y);
        }
        const auto blasters = s.made<Gb>();
        if (!blasters.empty()) {
            ASSERT_EQ(blasters.size(), 2u) << clock;
            const Gb& left = *blasters[0];
            // The order within the pair matters: the first blaster must come from x 0 and the
            // second from 640, since the starting rotations are stored and compared in that order.
            const Gb& right = *blasters[1];
            EXPECT_EQ(left.xprevious, 0);
            EXPECT_EQ(left.g_x, 100);
            EXPECT_EQ(left.g_agl, 270);
            EXPECT_EQ(right.xprevious, 640);
            EXPECT_EQ(right.g_x, 540);
            EXPECT_EQ(right.g_agl, 90);
            for (const Gb* b : blasters) {
                EXPECT_EQ(b->y, 320);
                EXPECT_EQ(b->g_y, 320);
                EXPECT_EQ(b->xscale, 1);
            }
            blaster_starts[clock] = {left.rotation, right.rotation};
        }
        for (const BoneWall* w : s.made<BoneWall>()) {
            EXPECT_EQ(w->kuang, 1) << clock;
            EXPECT_EQ(w->depth, -111) << clock;
            EXPECT_EQ(w->spd, 5) << clock;
            EXPECT_EQ(w->down_spd, 7) << clock;
            EXPECT_EQ(w->up_timer, 10) << clock;
            if (clock == 110) {
                // The key is picked by rotation, 200 for 180 and 440 otherwise, so the comparison
                // below asks for one wall of each rotation.
                ++closing_walls[w->rotation == 180 ? 200 : 440];
                EXPECT_EQ(w->get_y, w->rotation == 180 ? 250 : 390);
                EXPECT_EQ(w->wait_time, 610);
            } else {
                // A wall at any clock but 110 counts as a floor wall, so one at an unplanned clock
                // adds a key that want_floor does not have.
                ++floor_walls[clock];
                EXPECT_EQ(w->yprevious, 450);
                EXPECT_EQ(w->rotation, 0);
                EXPECT_EQ(w->get_y, 390);
                EXPECT_EQ(w->wait_time, 10);
            }
        }
        if (clock == 1140) {
            EXPECT_EQ(s.gl().soul, 2);
            EXPECT_EQ(s.gl().s_head, 3);
        }
    });
    EXPECT_EQ(closing_walls, (std::map<int, int>{{200, 1}, {440, 1}}));

    std::map<int, std::vector<double>> want_spears;
    // Both spears of a volley share a height, and the heights take turns: 130 gives 300, 160 gives
    // 30 % 60 = 30 and so 340, 190 gives 300 again. The round brackets matter, since they make two
    // equal values where braces would list 2 and the height.
    for (int t = 130; t <= 640; t += 30) want_spears[t] = std::vector<double>(2, (t - 130) % 60 == 0 ? 300 : 340);
    EXPECT_EQ(spear_heights, want_spears);

    // Turned pairs start half a turn from their ends: left 90, right 270.
    const std::vector<double> straight{270, 90}, turned{90, 270};
    std::map<int, std::vector<double>> want_blasters;
    // Every slot of 10 frames is first filled as turned, then the straight ones are written over
    // it, so these two loops cannot swap places. 785 is not in the second list and stays turned,
    // although a tall bone comes then too.
    for (int t = 705; t <= 925; t += 10) want_blasters[t] = turned;
    for (int t : {725, 745, 765, 805, 825, 845, 865, 885, 905, 925}) want_blasters[t] = straight;
    want_blasters[945] = turned;
    want_blasters[975] = straight;
    want_blasters[1015] = turned;
    want_blasters[1065] = straight;
    EXPECT_EQ(blaster_starts, want_blasters);

    std::map<int, int> want_floor;
    for (int t = 1150; t <= 1390; t += 30) want_floor[t] = 1;
    EXPECT_EQ(floor_walls, want_floor);

    // The turn has ended; the last floor wall still stands and withdraws in
    // the player turn.
    ASSERT_EQ(s.gl().huihe, kTurn5 + 1);
    EXPECT_EQ(s.game.count<BoneWall>(), 1);
    const int withdrawn = s.run_until([&] { return s.game.count<BoneWall>() == 0; }, 100);
    EXPECT_GT(withdrawn, 0);
    // The turn number is checked again after the wall has gone, to show that its withdrawal did
    // not advance the turn a second time.
    EXPECT_EQ(s.gl().huihe, kTurn5 + 1);
}

}  // namespace
}  // namespace vl::test
