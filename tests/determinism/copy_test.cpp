// Copies of the game state stepped beside the original over whole runs: the
// debug playthrough from launch to the credits and a losing run of random keys
// through deaths and restarts. A copy made at launch and copies made again
// and again along the way hash alike with the original on every frame, the
// original hashes as it does when nothing was ever copied from it, and the
// copies draw the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/state_hash.h"
#include "soak/random_player.h"
#include "support/session.h"

namespace vl::test {
namespace {

using Events = std::vector<ScriptEvent>;

// The input of frame `f` (1 is the first).
using Script = std::function<Events(std::uint64_t f)>;

// One frame as the frame loop runs it, drawn when a canvas is given.
void step(Game& g, const Events& events, Canvas* canvas) {
    g.begin_frame();
    for (const ScriptEvent& e : events) apply(g.input, e);
    g.simulate();
    if (canvas) g.draw(*canvas);
    g.take_sounds();
    g.take_messages();
    for (auto id : g.take_released_surfaces())
        if (canvas) canvas->surface_release(id);
    g.end_frame();
}

Events tap_z_every_4(std::uint64_t f) {
    ScriptEvent e;
    e.key = Key::Z;
    if (f % 4 == 0) return {e};
    if (f % 4 == 1 && f > 1) {
        e.type = ScriptEvent::Type::KeyUp;
        return {e};
    }
    return {};
}

struct WholeRun {
    const char* name;
    bool debug;
    std::uint64_t max_frames;  // the debug playthrough ends itself before this
    std::function<Script()> script;
};

const WholeRun kRuns[] = {
    {"DebugPlaythroughToTheCredits", true, 20'000, [] { return Script(tap_z_every_4); }},
    {"LosingRunWithRestarts", false, 9'000,
     [] {
         auto player = std::make_shared<RandomPlayer>(77);
         return Script([player](std::uint64_t) {
             Events e;
             player->play(e);
             return e;
         });
     }},
};

void PrintTo(const WholeRun& r, std::ostream* os) { *os << r.name; }

class CopiedState : public ::testing::TestWithParam<WholeRun> {};

TEST_P(CopiedState, StepsBesideTheOriginalWithTheSameHashOnEveryFrame) {
    const WholeRun& run = GetParam();
    const WorldConfig config{.debug = run.debug};
    constexpr std::uint64_t kSeed = 21;

    // The original alone, never copied: the hashes to hold everything to.
    std::vector<std::uint64_t> solo;
    std::vector<Events> inputs;
    {
        Game g(assets(), make_rooms(), kSeed, config);
        g.start();
        Script script = run.script();
        while (!g.ended() && g.frame() < run.max_frames) {
            inputs.push_back(script(g.frame() + 1));
            step(g, inputs.back(), nullptr);
            solo.push_back(state_hash(g));
        }
        if (run.debug) {
            ASSERT_TRUE(g.ended()) << "the playthrough did not reach the end of the credits";
        }
    }

    Game original(assets(), make_rooms(), kSeed, config);
    original.start();
    Game early = original;  // a copy made at launch, before frame 1
    ASSERT_EQ(state_hash(early), state_hash(original));
    // A copy made again every so often (at frames that fall in every kind of
    // moment: lines, attacks, room changes), by assignment over the last one.
    std::optional<Game> late;
    constexpr std::uint64_t kRecopyEvery = 997;

    Canvas canvas_original, canvas_early;
    std::vector<std::string> rooms;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::uint64_t f = i + 1;
        // Every 30th frame the two are drawn (in their own canvases) and
        // compared; in between neither is, so both canvases see the same.
        const bool draw = f % 30 == 0;
        step(original, inputs[i], draw ? &canvas_original : nullptr);
        step(early, inputs[i], draw ? &canvas_early : nullptr);
        if (late) step(*late, inputs[i], nullptr);

        ASSERT_EQ(state_hash(original), solo[i]) << "copying changed the original, frame " << f;
        ASSERT_EQ(state_hash(early), solo[i]) << "copy made at launch, frame " << f << " in " << original.room();
        if (late) {
            ASSERT_EQ(state_hash(*late), solo[i]) << "copy made again, frame " << f << " in " << original.room();
        }
        if (draw) {
            ASSERT_TRUE(canvas_original.screen().rgba == canvas_early.screen().rgba) << "picture of frame " << f;
        }
        if (f % kRecopyEvery == 0) {
            if (late) *late = original;
            else late.emplace(original);
        }
        if (rooms.empty() || rooms.back() != original.room()) rooms.emplace_back(original.room());
    }
    EXPECT_EQ(original.ended(), run.debug);

    // The runs went where they were meant to.
    if (run.debug) {
        EXPECT_EQ(rooms, (std::vector<std::string>{"title", "fight1", "over"}));
    } else {
        EXPECT_GE(std::count(rooms.begin(), rooms.end(), "gameover"), 2) << "too few deaths to test restarts";
    }
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, CopiedState, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<WholeRun>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vl::test
