// Practice through the headless frame loop: a turn starts from the state a
// real game reaches, repeats, rewinds to states that replay alike, and slow
// motion steps the very frames it would step at full speed.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "hazards/bone.h"
#include "heart/soul.h"
#include "play/practice.h"
#include "runtime/collision.h"
#include "runtime/state_hash.h"
#include "play/played_window.h"
#include "support/app.h"
#include "support/battle.h"
#include "support/files.h"
#include "screens/bj1_start.h"
#include "runtime/numeric.h"
#include "support/session.h"

namespace vl::test {
namespace {

// Every field of the record and of each entity (with its place), as text by
// name, for comparing two states where their frames and ids differ.
class Fields final : public FieldVisitor {
public:
    using FieldVisitor::field;
    void field(std::string_view n, double v) override { put(n, num_to_text(v)); }
    void field(std::string_view n, int v) override { put(n, std::to_string(v)); }
    void field(std::string_view n, bool v) override { put(n, v ? "true" : "false"); }
    void field(std::string_view n, std::string_view v) override { put(n, std::string(v)); }
    void field(std::string_view n, Rgb v) override {
        put(n, std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b));
    }
    void field(std::string_view n, const std::vector<std::string>& v) override {
        std::string s;
        for (const auto& e : v) s += e + ";";
        put(n, s);
    }
    std::string prefix;
    std::map<std::string, std::string> values;

private:
    void put(std::string_view n, std::string v) { values[prefix + std::string(n)] = std::move(v); }
};

std::map<std::string, std::string> fields_of(const Game& g) {
    Fields f;
    f.prefix = "global.";
    g.describe_state(f);
    std::map<std::string, int> seen;
    for (const Entity* e : g.entities()) {
        if (e->removed()) continue;
        const std::string kind(e->kind().name);
        f.prefix = kind + "#" + std::to_string(seen[kind]++) + ".";
        f.field("x", e->x);
        f.field("y", e->y);
        f.field("depth", e->depth);
        e->describe(f);
    }
    return f.values;
}

// What depends on how long the earlier turns took or on chance, and so
// differs between any two real games at the same turn: the boss's sway and
// blinking, the box's and the background's pulses, the KR drain's count,
// the clock of the bones that harass the command bar, where the heart is on
// its glide, and the background's random streaks.
bool by_time_or_chance(const std::string& name) {
    static const char* const kNames[] = {
        "global.p_x", "global.p_y", "vass#0.ti", "vass#0.x", "vass#0.hand_y", "vass#0.body_y", "eye#0.y",
        "eye#0.k",    "eye#0.blink", "kuang#0.ee", "kuang#0.ddd", "creat#0.kr", "bjbj#0.alp", "battle#0.ti",
        "soul#0.x",   "soul#0.y",
    };
    for (const char* n : kNames)
        if (name == n) return true;
    // The boss's decorations follow its sway.
    if (name.starts_with("s#") && name.ends_with(".x")) return true;
    if (name.starts_with("bone#") && (name.ends_with(".timer") || name.ends_with(".hu"))) return true;
    return name.starts_with("bj1_start#");
}

TEST(Practice, StartsEachTurnWithTheStateARealGameReachesThere) {
    Session launch(9);
    for (int turn = 1; turn <= 7; ++turn) {
        SCOPED_TRACE("enemy turn " + std::to_string(turn));
        const Game start = practice_start(launch.game, turn);
        EXPECT_EQ(start.global.HP, 120);
        EXPECT_EQ(start.global.kr, 120);
        // A real game on another seed, with Z at another pace, HP held by the
        // debug flag, reaching the same turn.
        Session real(4, WorldConfig{.debug = true});
        int f = 0;
        const int frames = real.run_until([&] {
            if (++f % 5 == 0) real.tap(Key::Z);
            return real.game.global.huihe == 2 * turn - 1;
        });
        ASSERT_GT(frames, 0);
        auto want = fields_of(real.game);
        auto got = fields_of(start);
        std::erase_if(want, [](const auto& kv) { return by_time_or_chance(kv.first); });
        std::erase_if(got, [](const auto& kv) { return by_time_or_chance(kv.first); });
        for (const auto& [name, value] : want) {
            auto it = got.find(name);
            if (it == got.end()) ADD_FAILURE() << name << " is missing";
            else EXPECT_EQ(it->second, value) << name;
        }
        for (const auto& kv : got) EXPECT_TRUE(want.count(kv.first)) << kv.first << " is not in the real game";
        EXPECT_EQ(start.count<Bj1Start>() > 0, real.game.count<Bj1Start>() > 0);
    }
}

// A practice of enemy turn 3 on seed 5, played in `window`; returns the App
// as the window left it. With `debug` the heart cannot be lost, so the turn
// runs to its end (1289 frames) before it starts again.
std::unique_ptr<App> practise(PlayedWindow& window, bool debug = false) {
    std::ostringstream out;
    std::vector<std::string_view> args{"--headless", "--seed", "5", "--practice", "3"};
    if (debug) args.push_back("--debug");
    auto app = prepare(options(args), out);
    app->set_driver(std::make_unique<Practice>(3));
    std::ostringstream err;
    EXPECT_EQ(app->run(window, nullptr, nullptr, err), 0) << err.str();
    return app;
}

// Keys a player might press through the turn: Z for the lines, then runs of
// arrows; `shift` gives another path from the same moves.
PlayedWindow::Held path(int i, int shift = 0) {
    PlayedWindow::Held h;
    if (i < 200 && i % 8 == 0) h.insert(Key::Z);
    const int phase = ((i + shift) / 23) % 6;
    if (phase == 1 || phase == 2) h.insert(Key::Left);
    if (phase == 4) h.insert(Key::Right);
    if ((i + shift) % 37 < 11) h.insert(Key::Up);
    if (phase == 5) h.insert(Key::Down);
    return h;
}

std::uint64_t start_frame() {
    Session launch(5);  // the debug flag changes nothing before the turn
    return practice_start(launch.game, 3).frame();
}

TEST(Practice, RewindingThenPlayingOnIsPlayingTheNewKeysFromTheRewoundFrame) {
    const std::uint64_t start = start_frame();
    // 300 frames of one path, 40 display frames of rewind (80 game frames
    // back), then 160 frames of another path.
    PlayedWindow rewound(500, [](int i) { return i < 300 ? path(i) : path(i, 50); },
                         [](int i) { return ToolKeys{.rewind = i >= 300 && i < 340}; });
    auto a = practise(rewound);
    // (The frame that finds the window closed is counted, not run.)
    EXPECT_EQ(a->game().frame(), start + 220 + 160 + 1);
    // The same keys without the rewind: the first path up to the frame the
    // rewind reached, then the second path's keys as the first run had them.
    PlayedWindow straight(380, [](int i) { return i < 220 ? path(i) : path(i + 120, 50); });
    auto b = practise(straight);
    EXPECT_EQ(b->game().frame(), a->game().frame());
    EXPECT_EQ(state_hash(b->game()), state_hash(a->game()));
    // And the rewind did change the game: the first path played on differs.
    PlayedWindow first_path(380, [](int i) { return path(i); });
    EXPECT_NE(state_hash(practise(first_path)->game()), state_hash(a->game()));
}

TEST(Practice, RewindReachesTenSecondsBackAndNoFurther) {
    const std::uint64_t start = start_frame();
    PlayedWindow window(1000 + 400, [](int i) { return path(i % 300); },
                        [](int i) { return ToolKeys{.rewind = i >= 1000}; });
    auto app = practise(window, true);
    const std::uint64_t now = start + 1000;
    const std::uint64_t reached = app->game().frame() - 1;  // the frame that finds the window closed is counted
    EXPECT_LE(reached, now - Practice::kRewindFrames);
    EXPECT_GT(reached + Practice::kSnapshotEvery, now - Practice::kRewindFrames);
}

TEST(Practice, SlowMotionStepsTheSameFramesAtHalfSpeed) {
    PlayedWindow normal(300, [](int i) { return path(i); });
    auto a = practise(normal);
    // Toggled on at the first display frame: each game frame now takes two,
    // and keys pressed on a frame that stood still reach the next.
    PlayedWindow slow(600, [](int i) { return path(i / 2); },
                      [](int i) { return ToolKeys{.slow_motion = i == 0}; });
    auto b = practise(slow);
    EXPECT_EQ(b->game().frame(), a->game().frame());
    EXPECT_EQ(state_hash(b->game()), state_hash(a->game()));
}

TEST(Practice, FramesAndScreenshotsCountTheFramesShown) {
    TempDir dir;
    const std::string shot = dir.file("held.png"), at = "39:" + shot;
    std::ostringstream out, err;
    auto app = prepare(options({"--headless", "--seed", "5", "--practice", "3", "--frames", "40", "--screenshot", at}),
                       out);
    app->set_driver(std::make_unique<Practice>(3));
    // In slow motion the 39th frame shown is one on which the game stands still.
    PlayedWindow slow(1000, [](int) { return PlayedWindow::Held{}; },
                      [](int i) { return ToolKeys{.slow_motion = i == 0}; });
    EXPECT_EQ(app->run(slow, nullptr, nullptr, err), 0) << err.str();
    EXPECT_EQ(app->game().frame(), start_frame() + 20);
    EXPECT_FALSE(slurp(shot).empty());
}

// One display frame of a practice without a window: what the frame loop
// does, undrawn. Returns the frame the game stands on after it.
std::uint64_t practice_frame(Practice& p, Game& g, std::vector<ScriptEvent> events = {}) {
    if (p.before_frame(g, events, {})) {
        g.begin_frame();
        p.input(g, events);
        for (const ScriptEvent& e : events) apply(g.input, e);
        g.simulate();
        g.take_sounds();
        g.end_frame();
        p.after_frame(g);
    }
    return g.frame();
}

TEST(Practice, TheTurnStartsAgainAtOnceWhenItEndsOrTheHeartIsLost) {
    struct Case {
        const char* what;
        bool debug;
        void (*harm)(Game&);
    };
    const Case cases[] = {
        {"the turn runs to its teardown", true, [](Game&) {}},
        {"KR reaches 0", false, [](Game& g) { g.global.kr = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session launch(6, WorldConfig{.debug = c.debug});
        Game g = launch.game;
        Practice p(2);
        const std::uint64_t start = practice_frame(p, g) - 1;
        const std::uint64_t start_hash = state_hash(practice_start(launch.game, 2));
        int frames = 0;
        bool again = false;
        for (; frames < 3000 && !again; ++frames) {
            std::vector<ScriptEvent> z;
            if (frames % 8 == 0) z.push_back({.type = ScriptEvent::Type::KeyDown, .key = Key::Z});
            if (frames % 8 == 1) z.push_back({.type = ScriptEvent::Type::KeyUp, .key = Key::Z});
            if (frames == 400) c.harm(g);
            again = practice_frame(p, g, z) == start;
        }
        ASSERT_TRUE(again);
        EXPECT_EQ(state_hash(g), start_hash);
        if (!c.debug) {
            EXPECT_EQ(frames, 401);  // the same frame's death test sees KR at 0
        }
        EXPECT_EQ(g.global.huihe, 3);
    }
}

// The pixels that differ between two pictures, by screen position.
std::set<std::pair<int, int>> changed(const Picture& a, const Picture& b) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < Picture::kHeight; ++y)
        for (int x = 0; x < Picture::kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * Picture::kWidth + x) * 4;
            if (!std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 3, b.rgba.begin() + i)) out.insert({x, y});
        }
    return out;
}

TEST(Practice, HitShapesOutlineTheCollisionPixelsWhereTheyAreShown) {
    BattleSession s(3);
    s.to_enemy_turn(1);
    s.run(2);
    Soul& heart = s.soul();
    heart.x = 200;
    heart.y = 300;
    spawn_bone(s.game, {.x = 330, .y = 300, .length = 3, .rotation = 30, .speed = 0, .direction = 0, .depth = -111});
    s.game.view = View{};
    auto picture = [&](bool shapes) {
        Canvas c;
        s.game.draw(c);
        if (shapes) draw_hit_shapes(s.game, c);
        return c.screen();
    };
    const auto outline = changed(picture(false), picture(true));
    // Exactly the pixels of a shape with a neighbour outside it.
    std::set<std::pair<int, int>> edges;
    for (const Entity* e : s.game.entities()) {
        if (e->removed() || (e != &heart && e->contact_kind() != &Soul::info)) continue;
        const Rect b = bounding_box(*e);
        for (int y = static_cast<int>(b.top) - 1; y <= static_cast<int>(b.bottom) + 1; ++y)
            for (int x = static_cast<int>(b.left) - 1; x <= static_cast<int>(b.right) + 1; ++x) {
                auto in = [&](int px, int py) { return shape_contains(*e, px + 0.5, py + 0.5); };
                if (in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1))) edges.insert({x, y});
            }
    }
    ASSERT_GT(edges.size(), 40u);
    EXPECT_EQ(outline, edges);
    // A shaken view moves the outlines with the picture.
    s.game.view.port_x = 5;
    s.game.view.port_y = -3;
    std::set<std::pair<int, int>> shifted;
    for (auto [x, y] : edges) shifted.insert({x + 5, y - 3});
    EXPECT_EQ(changed(picture(false), picture(true)), shifted);
}

}  // namespace
}  // namespace vl::test
