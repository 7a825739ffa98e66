// The screen and background effects: the black cover's three removal rules,
// the zoom-out's 45 camera settings, the background's colour stretches and
// its rain of streaks, and the music's single play.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screens/bj1_start.h"
#include "screens/bjbj.h"
#include "screens/bjm1.h"
#include "screens/black.h"
#include "screens/ca.h"
#include "support/session.h"

namespace vl {
namespace {

// A room of the game with nothing in it but what a test creates: the credits
// room with its roll removed.
void empty_room(test::Session& s) {
    s.enter("over");
    for (const auto& e : s.game.entities()) s.game.remove(*e);
    s.frame();
}

// Frames a cover created between frames stays on screen (drawn, at alpha > 0).
int frames_seen(test::Session& s, Black& b) {
    const auto ref = b.ref();
    int seen = 0;
    for (int i = 0; i < 100; ++i) {
        const Entity* e = s.game.get(ref);
        if (!e) break;
        seen += e->alpha > 1e-9;
        s.frame();
    }
    return seen;
}

TEST(Black, HardCutOrFadeByTurn) {
    struct Case {
        int huihe;
        int seen;
    };
    // Seen on its creation frame and then until the rule removes it; before
    // turn 1 it fades instead, 0.9 to 0.1 over nine more frames.
    for (const Case c : {Case{1, 15}, Case{5, 15}, Case{13, 3}, Case{-1, 10}, Case{0, 10}}) {
        SCOPED_TRACE(c.huihe);
        test::Session s;
        empty_room(s);
        s.game.global.huihe = c.huihe;
        auto& b = s.game.create<Black>(320, 320, 0);
        EXPECT_EQ(frames_seen(s, b), c.seen);
    }
}

TEST(Black, TurnSevenLeftMidCoverFallsBackToFifteenFrames) {
    test::Session s;
    empty_room(s);
    s.game.global.huihe = 13;
    const auto ref = s.game.create<Black>(320, 320, 0).ref();
    s.frame();
    s.game.global.huihe = 14;  // the counter leaves 13 before the third step
    int steps = 1;
    while (s.game.get(ref) && steps < 100) {
        s.frame();
        ++steps;
    }
    EXPECT_EQ(steps, 15);
}

TEST(Black, EachCoverPlaysShuaAndKeepsItsOwnCount) {
    test::Session s;
    empty_room(s);
    s.game.global.huihe = 3;
    s.game.create<Black>(320, 320, 0);
    s.frame();
    EXPECT_EQ(s.plays("shua"), 1);
    s.run(4);
    s.game.create<Black>(320, 320, 0);
    s.frame();
    ASSERT_EQ(s.plays("shua"), 1);
    EXPECT_EQ(s.last_sounds[0].priority, 100);
    int both = 0, one = 0;
    for (int i = 0; i < 20; ++i) {
        const int n = s.game.count<Black>();
        both += n == 2;
        one += n == 1;
        s.frame();
    }
    // The first, 6 steps in, goes at its 15th step; the second 5 steps later.
    EXPECT_EQ(both, 9);
    EXPECT_EQ(one, 5);
}

TEST(Zoom, GrowsFromTheCentreToTheFullViewInFortySteps) {
    test::Session s;
    empty_room(s);
    s.game.create<Ca>(320, 240, 0);
    std::vector<View> set;  // the camera as each frame left it, when the zoom set it
    for (int i = 0; i < 60; ++i) {
        s.game.view = View{-1, -1, -1, -1};  // a camera the zoom would never set
        s.frame();
        if (s.game.view.cam_w != -1) set.push_back(s.game.view);
    }
    ASSERT_EQ(set.size(), 45u);
    EXPECT_EQ(set[0], (View{320, 240, 0, 0}));
    for (std::size_t k = 0; k < set.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(set[k].cam_x + set[k].cam_w / 2, 320);
        EXPECT_DOUBLE_EQ(set[k].cam_y + set[k].cam_h / 2, 240);
    }
    for (std::size_t k = 40; k < 45; ++k) EXPECT_EQ(set[k], (View{0, 0, 640, 480})) << k;
}

TEST(Background, ColourStretchesAlternate200And218) {
    test::Session s;
    empty_room(s);
    s.game.create<Bjbj>(320, 240, 6);
    std::vector<Rgb> col;
    std::vector<double> alp;
    for (int i = 0; i < 200 + 3 * 418 + 10; ++i) {
        s.frame();
        const Bjbj& b = *s.game.find<Bjbj>();
        col.push_back(b.col);
        alp.push_back(b.alp);
    }
    // Runs of one colour: magenta, red, white, magenta, ...
    std::vector<int> runs{1};
    std::vector<Rgb> colours{col[0]};
    for (std::size_t i = 1; i < col.size(); ++i) {
        if (col[i] == col[i - 1]) {
            ++runs.back();
        } else {
            // The colour moves on only in a frame in which the picture is unseen.
            EXPECT_LE(alp[i - 1], 1e-9) << "frame " << i;
            runs.push_back(1);
            colours.push_back(col[i]);
        }
    }
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.end() - 1), (std::vector<int>{200, 218, 200, 218, 200, 218, 200}));
    const std::vector<Rgb> cycle{colors::magenta, colors::red, colors::white};
    for (std::size_t k = 0; k < colours.size(); ++k) EXPECT_EQ(colours[k], cycle[k % 3]) << k;
    EXPECT_NEAR(*std::min_element(alp.begin(), alp.end()), -0.09, 1e-9);
}

TEST(Background, RainsOneStreakAFrameThatOnlyItsFadeRemoves) {
    test::Session s;
    empty_room(s);
    s.game.create<Bjbj>(320, 240, 6);
    s.frame();
    ASSERT_EQ(s.game.count<Bj1Start>(), 1);
    const Bj1Start& first = *s.game.find<Bj1Start>();
    EXPECT_EQ(first.depth, 10);
    EXPECT_EQ(first.yprevious, 0);  // created on the top edge; it has moved once since
    EXPECT_EQ(first.direction, 254);
    EXPECT_GE(first.speed, 8);
    EXPECT_LT(first.speed, 10);
    // Every streak lives 50 to 100 frames: after 101 frames the first ones
    // are gone, and the count settles between 50 and 100.
    std::vector<std::uint64_t> born_first;
    s.game.each<Bj1Start>([&](const Bj1Start& b) { born_first.push_back(b.id); });
    s.run(49);
    EXPECT_EQ(s.game.count<Bj1Start>(), 50);
    s.run(60);
    EXPECT_FALSE(s.game.get(EntityRef{born_first[0]}));
    const int n = s.game.count<Bj1Start>();
    EXPECT_GE(n, 50);
    EXPECT_LE(n, 100);
}

TEST(Music, PlaysOnceAtPriorityZero) {
    test::Session s;
    empty_room(s);
    s.game.create<Bjm1>(0, 0, 0);
    s.frame();
    ASSERT_EQ(s.plays("bjm"), 1);
    for (const auto& e : s.last_sounds)
        if (e.name == "bjm") {
            EXPECT_EQ(e.priority, 0);
        }
    s.run(10);
    EXPECT_EQ(s.plays("bjm"), 0);
}

}  // namespace
}  // namespace vl
