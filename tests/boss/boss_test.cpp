// The boss through the headless game: the sway, the dodge and its turn
// advance, the afterimages, the gestures and the two decorations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/battle.h"
#include "boss/eye.h"
#include "boss/face.h"
#include "boss/s.h"
#include "boss/vass.h"
#include "support/session.h"
#include "turns/form.h"

namespace vl::test {
namespace {

// The battle room entered directly, in player turn 0 with the bar handed back.
struct BossTurn : Session {
    BossTurn() {
        enter("fight1");
        teardown(game, *game.find<Battle>(), 0, BossHome::Leave);
        run(4);
    }
    Global& gl() { return game.global; }
    Vass& vass() { return *game.find<Vass>(); }
};

void step(Game& g) {
    g.begin_frame();
    g.simulate();
    g.end_frame();
}

TEST(Boss, HoldsStillInTheIntroAndSwaysAfterwards) {
    Session s;
    s.enter("fight1");
    ASSERT_EQ(s.game.global.huihe, -1);
    for (int i = 0; i < 40; ++i) {
        s.frame();
        const Vass& v = *s.game.find<Vass>();
        ASSERT_EQ(v.x, 320);
        ASSERT_EQ(v.body_y, 119);
        ASSERT_EQ(v.hand_y, 80);
    }
    BossTurn t;
    double lo = 1e9, hi = -1e9, blo = 1e9, bhi = -1e9;
    for (int i = 0; i < 70; ++i) {
        t.frame();
        lo = std::min(lo, t.vass().x);
        hi = std::max(hi, t.vass().x);
        blo = std::min(blo, t.vass().body_y);
        bhi = std::max(bhi, t.vass().body_y);
    }
    // A swing of 2 around x_2 - 2, a bob of 2 around 119.
    EXPECT_NEAR(lo, 316, 0.05);
    EXPECT_NEAR(hi, 320, 0.05);
    EXPECT_NEAR(blo, 117, 0.05);
    EXPECT_NEAR(bhi, 121, 0.05);
}

TEST(Boss, DodgeLengthsAndWhereTheBossComesToRest) {
    struct Case {
        double from;
        int frames;
        double rest;
    };
    for (Case c : {Case{320, 72, 324}, Case{324, 71, 320}}) {
        SCOPED_TRACE("from " + std::to_string(c.from));
        BossTurn s;
        s.vass().x_2 = c.from;
        s.vass().x_1 = c.from - 2;
        s.gl().s_move = 1;
        int afterimages = 0;
        const int frames = s.run_until([&] {
            afterimages = std::max(afterimages, s.game.count<S>());
            return s.gl().huihe == 1;
        });
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(s.vass().x_2, c.rest);
        EXPECT_EQ(s.vass().x_1, c.rest - 2);
        EXPECT_EQ(s.gl().s_body, 0);
        EXPECT_EQ(s.gl().s_move, 2);
        // One every second frame, each fading out over nine.
        EXPECT_EQ(afterimages, 5);
        // The advance is latched: it happens once while s_move stays 2.
        s.run(100);
        EXPECT_EQ(s.gl().huihe, 1);
    }
}

TEST(Boss, AfterimagesShowOnlyWhileTheDodgeRuns) {
    BossTurn s;
    s.draw = true;
    s.gl().s_move = 1;
    s.run(30);
    ASSERT_GT(s.game.count<S>(), 0);
    // A copy without its afterimages draws differently while dodging...
    Game bare = s.game;
    bare.remove_all<S>();
    Canvas with, without;
    s.game.draw(with);
    bare.draw(without);
    EXPECT_NE(with.screen().rgba, without.screen().rgba);
    // ...and the same the moment the dodge is over, though some still fade.
    s.run_until([&] { return s.gl().s_move == 2; });
    ASSERT_GT(s.game.count<S>(), 0);
    bare = s.game;
    bare.remove_all<S>();
    s.game.draw(with);
    bare.draw(without);
    EXPECT_EQ(with.screen().rgba, without.screen().rgba);
}

// Distinct values in order, each run of equal values once.
std::vector<int> runs(const std::vector<int>& v) {
    std::vector<int> out;
    for (int x : v)
        if (out.empty() || out.back() != x) out.push_back(x);
    return out;
}

TEST(Boss, EachGestureEndsOnItsOwnWithItsFramesAndOffsets) {
    struct Case {
        int gesture;
        int frames;
        std::vector<int> faces;   // from its second frame on
        std::vector<int> bodies;  // from its first frame on
        int swing_on;             // frame of the sound
    };
    const Case cases[] = {
        {1, 22, {8, 7, 8, 7, 1}, {4, 5, 0}, 2},
        {2, 20, {8, 7, 8, 7, 8, 1}, {2, 3, 0}, 1},
        {3, 20, {8, 7, 8, 7, 1}, {6, 7, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gesture " + std::to_string(c.gesture));
        BossTurn s;
        Game still = s.game;  // the same boss, swaying without the gesture
        s.gl().s_head = c.gesture;
        std::vector<int> faces, bodies;
        int n = 0, swings = 0, swing_on = 0;
        while (s.gl().s_head != 0 && n < 100) {
            s.frame();
            step(still);
            ++n;
            if (s.plays("huishou")) {
                swings += s.plays("huishou");
                swing_on = n;
            }
            if (n >= 2) faces.push_back(s.gl().s_act);
            bodies.push_back(s.gl().s_body);
            const Vass& v = s.vass();
            const Vass& w = *still.find<Vass>();
            // Offsets from the swayed pose: halfway toward a point, never
            // building up from frame to frame.
            const double to_x = c.gesture != 2 ? w.x : n <= 9 ? (w.x + 335) / 2 : (w.x + 320) / 2;
            const double to_body = c.gesture != 3 ? w.body_y : n <= 10 ? (w.body_y + 139) / 2 : (w.body_y + 129) / 2;
            const double to_face = c.gesture != 3 ? w.hand_y : n <= 10 ? (w.hand_y + 100) / 2 : (w.hand_y + 90) / 2;
            EXPECT_NEAR(v.x, to_x, 1e-9) << "frame " << n;
            EXPECT_NEAR(v.body_y, to_body, 1e-9) << "frame " << n;
            EXPECT_NEAR(v.hand_y, to_face, 1e-9) << "frame " << n;
        }
        EXPECT_EQ(n, c.frames);
        EXPECT_EQ(runs(faces), c.faces);
        EXPECT_EQ(runs(bodies), c.bodies);
        EXPECT_EQ(swings, 1);
        EXPECT_EQ(swing_on, c.swing_on);
        EXPECT_EQ(s.vass().head, 0);
        // The next gesture starts from its own first frame.
        s.gl().s_head = c.gesture;
        s.frame();
        EXPECT_EQ(s.vass().head, 1);
    }
}

TEST(Boss, AGestureWithdrawnMidwayLeavesNoCountForTheNext) {
    BossTurn s;
    s.gl().s_head = 1;
    s.run(10);
    s.gl().s_head = 0;  // as a turn's teardown does
    s.frame();
    s.gl().s_head = 3;
    const int frames = s.run_until([&] { return s.gl().s_head == 0; }, 100);
    EXPECT_EQ(frames, 20);
}

TEST(Decorations, EyeBlinksEveryHundredFramesAndFaceShowsItsLastFrame) {
    Session s;
    s.enter("fight1");
    const Face& face = *s.game.find<Face>();
    EXPECT_DOUBLE_EQ(face.alpha, 0.1);
    std::vector<int> frames;
    for (int k = 1; k <= 200; ++k) {
        s.frame();
        const Eye& eye = *s.game.find<Eye>();
        frames.push_back(static_cast<int>(eye.frame));
        ASSERT_NEAR(eye.y, 100, 1.0 + 1e-9);
    }
    EXPECT_DOUBLE_EQ(s.game.find<Face>()->alpha, 0.2);
    EXPECT_EQ(s.game.find<Face>()->frame, 12);
    // 49 frames open, 51 shut, twice.
    EXPECT_EQ(std::count(frames.begin(), frames.begin() + 100, 0), 49);
    EXPECT_EQ(runs(frames), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(frames[49], 1);
    EXPECT_EQ(frames[100], 0);
}

}  // namespace
}  // namespace vl::test
