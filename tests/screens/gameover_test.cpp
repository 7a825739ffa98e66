// The game-over screen: the heart's timetable with its sounds, phase 1's
// length set by shard 1 alone, the taunts, the restart, the pulsing picture
// and the glitch overlay with its off-screen picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "commands/text.h"
#include "screens/bt_start.h"
#include "screens/die.h"
#include "screens/die_soul.h"
#include "screens/sur.h"
#include "support/session.h"

namespace vl {
namespace {

bool stopped(const test::Session& s, std::string_view name) {
    return std::any_of(s.last_sounds.begin(), s.last_sounds.end(),
                       [&](const SoundEvent& e) { return e.type == SoundEvent::Type::Stop && e.name == name; });
}

// The frames (counted from the room's first) at which the sequence's moments fell.
struct Timeline {
    int L = 0;  // phase 1's length, from shard 1's fade rate
    std::optional<int> die_sound, broken, die2, shards, phase2, tiit1;
    std::vector<int> taunts;
    std::vector<std::string> taunt_texts;
    std::optional<int> restarted;
};

// Runs a game over with a given seed (and optionally shard 1's fade rate
// forced), tapping Z at the frames listed and at the frames listed relative
// to P, the first frame of phase 2.
Timeline run_game_over(std::uint64_t seed, std::optional<double> fade1, std::vector<int> taps,
                       const std::vector<int>& taps_after_p) {
    test::Session s(seed);
    s.enter("gameover");
    EXPECT_EQ(s.plays("crack"), 1);
    EXPECT_TRUE(stopped(s, "bjm"));
    auto& ds = *s.game.find<DieSoul>();
    if (fade1) ds.shards[0].fade = *fade1;
    Timeline t;
    t.L = static_cast<int>(std::ceil(1.5 / ds.shards[0].fade - 1e-9));
    for (int d : taps_after_p) taps.push_back(99 + t.L + d);
    for (int f = 1; f <= 600; ++f) {
        if (std::find(taps.begin(), taps.end(), f) != taps.end()) s.tap(Key::Z);
        const int taunts_before = s.game.count<TextLast>();
        s.frame();
        if (s.game.room() != "gameover") {
            t.restarted = f;
            break;
        }
        const auto& d = *s.game.find<DieSoul>();
        if (s.played("die")) t.die_sound = f;
        if (!t.broken && d.heart_frame == 1) t.broken = f;
        if (s.played("die2")) t.die2 = f;
        if (!t.shards && s.game.global.die == 1) t.shards = f;
        if (!t.phase2 && s.game.global.die == 2) t.phase2 = f;
        if (!t.tiit1 && d.tiit == 1) t.tiit1 = f;
        if (s.game.count<TextLast>() > taunts_before) {
            t.taunts.push_back(f);
            s.game.each<TextLast>([&](const TextLast& b) {
                if (std::find(t.taunt_texts.begin(), t.taunt_texts.end(), b.text) == t.taunt_texts.end())
                    t.taunt_texts.push_back(b.text);
            });
        }
    }
    return t;
}

TEST(GameOver, TimetableFollowsShardOnesFadeRate) {
    struct Case {
        std::uint64_t seed;
        std::optional<double> fade1;
        std::optional<int> L;  // expected length of phase 1, when forced
    };
    const Case cases[] = {{1, 0.04, 38}, {2, 0.01, 150}, {3, 0.025, 60}, {4, {}, {}}, {5, {}, {}}, {6, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        // Z is tapped in the heart, the shards and the texts' first 221 frames.
        const Timeline t = run_game_over(c.seed, c.fade1, {1, 30, 60, 99, 100, 101, 120, 137},
                                         {0, 1, 79, 100, 200, 219, 221, 222});
        const int P = 99 + t.L;
        if (c.L) {
            EXPECT_EQ(t.L, *c.L);
        }
        EXPECT_GE(t.L, 38);
        EXPECT_LE(t.L, 150);
        EXPECT_EQ(t.die_sound, 50);
        EXPECT_EQ(t.broken, 50);
        EXPECT_EQ(t.die2, 100);
        EXPECT_EQ(t.shards, 100);
        EXPECT_EQ(t.phase2, P);
        EXPECT_EQ(t.tiit1, P + 79);
        EXPECT_EQ(t.taunts, (std::vector<int>{P + 88, P + 137}));
        EXPECT_EQ(t.taunt_texts,
                  (std::vector<std::string>{"* You loser", "* go back to your mother's arms and cry"}));
        EXPECT_EQ(t.restarted, P + 222);
    }
}

TEST(GameOver, ShardsStartOneStepOutAndTheirFramesKeepGrowing) {
    test::Session s(7);
    s.enter("gameover");
    auto& ds = *s.game.find<DieSoul>();
    ds.shards[0].fade = 0.01;  // a long phase 1
    std::array<int, 4> first{};
    for (std::size_t i = 0; i < 4; ++i) {
        first[i] = ds.shards[i].frame;
        EXPECT_GE(first[i], 1);
        EXPECT_LE(first[i], 4);
        EXPECT_GE(ds.shards[i].rotation, 0);
        EXPECT_LT(ds.shards[i].rotation, 360);
        EXPECT_GE(ds.shards[i].fade, 0.01);
        EXPECT_LE(ds.shards[i].fade, 0.04);
    }
    s.run(100);
    const auto& d = *s.game.find<DieSoul>();
    const double expected[4][2] = {{315, 245}, {318, 235}, {325, 245}, {322, 235}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(d.shards[i].x, expected[i][0]);
        EXPECT_DOUBLE_EQ(d.shards[i].y, expected[i][1]);
    }
    // Four frames on in every 21: after 105 phase-1 frames, twenty more.
    s.run(104);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.game.find<DieSoul>()->shards[i].frame, first[i] + 20);
    EXPECT_EQ(s.game.global.die, 1);
}

TEST(GameOver, RestartGivesAFreshGameFromTheTitle) {
    test::Session s(3);
    s.enter("fight1");
    // What the lost battle leaves behind: items eaten, damage reduced.
    s.game.global.reduction = 1;
    s.game.global.item = {"* Pie"};
    s.game.global.huihe = 9;
    s.enter("gameover");
    int guard = 0;
    while (s.game.room() == "gameover" && ++guard < 1000) {
        if (s.game.find<DieSoul>()->tiit >= 143) s.tap(Key::Z);
        s.frame();
    }
    ASSERT_EQ(s.game.room(), "title");
    EXPECT_EQ(s.game.global, Global{});
    s.frame();
    EXPECT_EQ(s.plays("start"), 1);
    EXPECT_EQ(s.game.find<BtStart>()->d, 2);
    s.tap(Key::Z);
    s.frame();
    ASSERT_EQ(s.game.room(), "fight1");
    s.frame();
    EXPECT_EQ(s.game.global.item.size(), 8u);
    EXPECT_EQ(s.game.global.reduction, 0);
    EXPECT_EQ(s.game.global.huihe, -1);
}

TEST(GameOver, PictureOvershootsAndSettlesIntoItsCycle) {
    test::Session s;
    s.enter("gameover");
    std::vector<double> a{0};  // a[f]: the alpha after frame f
    for (int f = 1; f <= 1400; ++f) {
        s.frame();
        a.push_back(s.game.find<Die>()->alpha);
    }
    EXPECT_NEAR(a[99], 0.99, 1e-9);
    EXPECT_NEAR(a[100], 1.0, 1e-9);
    for (int f = 100; f <= 108; ++f) EXPECT_GE(a[f], 1 - 1e-9) << f;
    EXPECT_NEAR(a[108], 1.08, 1e-9);
    EXPECT_NEAR(a[109], 1.06, 1e-9);

    // From some frame after the first fall on, a cycle of 207 frames: 149 seen, 58 not.
    const int from = 600, period = 207;
    for (int f = from; f < from + period; ++f) EXPECT_NEAR(a[f], a[f + period], 1e-6) << f;
    int seen = 0;
    double lo = 1, hi = 0;
    for (int f = from; f < from + period; ++f) {
        seen += a[f] > 1e-9;
        lo = std::min(lo, a[f]);
        hi = std::max(hi, a[f]);
    }
    EXPECT_EQ(seen, 149);
    EXPECT_NEAR(lo, -0.375, 0.01);
    // It turns at the top in the frame after reaching 1: no hold.
    EXPECT_LT(hi, 1.01 + 1e-9);
}

TEST(GameOver, GlitchOverlayKeepsItsPictureAndReleasesIt) {
    test::Session s;
    s.draw = true;
    s.enter("gameover");
    ASSERT_EQ(s.game.count<Sur>(), 1);
    const auto id = s.game.find<Sur>()->id;
    s.frame();
    EXPECT_TRUE(s.canvas.surface_exists(id));
    s.canvas.lose_surfaces();  // the drawing context went away
    s.frame();
    EXPECT_TRUE(s.canvas.surface_exists(id));
    s.enter("title");
    s.frame();
    EXPECT_FALSE(s.canvas.surface_exists(id));
}

// Two white columns, at the left edge and at x = 100, to watch rows move.
struct Stripes : Kind<Stripes> {
    static constexpr KindInfo info{"stripes"};
    void draw(const Game&, Canvas& c) const {
        c.fill_rect(0, 0, 0, 479, colors::white);
        c.fill_rect(100, 0, 100, 479, colors::white);
    }
};

TEST(GameOver, GlitchRedrawsEachRowShiftedOverTheFrame) {
    test::Session s(5);
    s.draw = true;
    s.enter("over");
    for (const auto& e : s.game.entities()) s.game.remove(*e);
    s.game.create<Stripes>(0, 0, 0);
    const Sur& sur = s.game.create<Sur>(0, 0, -1000000);
    int torn_rows = 0;
    for (int f = 0; f < 40; ++f) {
        s.frame();
        for (int y = 0; y < 480; ++y) {
            const int sh = sur.shifts[static_cast<std::size_t>(y)];
            std::vector<int> white;
            for (int x = 0; x < 640; ++x)
                if (s.canvas.screen().rgba[static_cast<std::size_t>((y * 640 + x) * 4)] == 255) white.push_back(x);
            // The copy covers the row from x = sh on; left of it the frame beneath shows.
            std::vector<int> expected;
            if (sh > 0) expected.push_back(0);
            if (sh >= 0) expected.push_back(sh);
            expected.push_back(100 + sh);
            ASSERT_EQ(white, expected) << "frame " << f << " row " << y << " shift " << sh;
            torn_rows += std::abs(sh) > 1;
        }
    }
    EXPECT_GT(torn_rows, 0);
}

TEST(GameOver, GlitchShiftsAreMostlyWeakAndDrawnPerRow) {
    test::Session s(11);
    s.enter("gameover");
    const int frames = 3000;
    int strong = 0, weak_moved = 0, strong_wide = 0, strong_same_as_above = 0, strong_rows = 0;
    for (int f = 0; f < frames; ++f) {
        s.frame();
        const Sur& sur = *s.game.find<Sur>();
        const bool torn = sur.limit == 10;
        ASSERT_TRUE(torn || sur.limit == 0.5);
        strong += torn;
        for (std::size_t y = 0; y < sur.shifts.size(); ++y) {
            const int sh = sur.shifts[y];
            ASSERT_LE(std::abs(sh), torn ? 10 : 1);
            if (!torn) weak_moved += sh != 0;
            if (torn) {
                strong_wide += std::abs(sh) > 1;
                ++strong_rows;
                if (y > 0) strong_same_as_above += sh == sur.shifts[y - 1];
            }
        }
    }
    EXPECT_NEAR(static_cast<double>(strong) / frames, 11.0 / 51.0, 0.03);
    EXPECT_GT(weak_moved, 0);
    EXPECT_GT(strong_wide, strong_rows / 2);
    // Independent rows: a row repeats the one above about one time in 21.
    EXPECT_NEAR(static_cast<double>(strong_same_as_above) / strong_rows, 1.0 / 21.0, 0.01);
}

}  // namespace
}  // namespace vl
