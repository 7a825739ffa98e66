// The game itself, headless: its heaviest moments one frame at a time, with
// and without drawing, the cost of copying the whole state there, and the
// whole debug playthrough from the title to the credits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "assembly/battle.h"
#include "assembly/rooms.h"
#include "boss/eye.h"
#include "boss/face.h"
#include "boss/vass.h"
#include "commands/act.h"
#include "commands/text.h"
#include "core/data.h"
#include "core/game.h"
#include "core/kuang.h"
#include "runtime/assets.h"
#include "runtime/canvas.h"
#include "runtime/raster_pixel.h"
#include "screens/bjbj.h"
#include "screens/black.h"
#include "screens/die.h"

namespace vl {
namespace {

const Assets& game_assets() {
    static const Assets built = build_assets();
    return built;
}

// A headless run as `vorlumen --headless --debug --seed 1` plays it with an
// input script tapping Z every 4 frames (down on frames 4, 8, ..., up on the
// frame after), frame by frame as the frame loop runs it.
struct Run {
    Game game{game_assets(), make_rooms(), 1, WorldConfig{.debug = true}};
    Canvas canvas;

    Run() { game.start(); }

    // `before_draw` sees the state the frame is drawn from.
    template <class BeforeDraw = void (*)(const Game&)>
    void frame(bool draw, BeforeDraw before_draw = [](const Game&) {}) {
        game.begin_frame();
        const std::uint64_t f = game.frame();
        if (f % 4 == 0) game.input.press(Key::Z);
        if (f % 4 == 1 && f > 1) game.input.release(Key::Z);
        game.simulate();
        before_draw(std::as_const(game));
        if (draw) game.draw(canvas);
        auto sounds = game.take_sounds();
        auto messages = game.take_messages();
        benchmark::DoNotOptimize(sounds.data());
        benchmark::DoNotOptimize(messages.data());
        for (auto id : game.take_released_surfaces()) canvas.surface_release(id);
        game.end_frame();
    }

    // Plays on (undrawn) until `reached` holds after a frame, then draws one
    // frame so the canvas holds what that moment needs (off-screen pictures).
    template <class Pred>
    bool play_until(Pred reached, int limit = 30000) {
        for (int i = 0; i < limit && !game.ended(); ++i) {
            frame(false);
            if (reached(game)) {
                Run copy = *this;
                copy.frame(true);
                canvas = copy.canvas;
                return true;
            }
        }
        return false;
    }
};

// The heaviest moments of the game, reached by playing to them.
struct Moment {
    const char* name;
    std::function<bool(Run&)> reach;
};

const Moment kMoments[] = {
    // Enemy turn 7's spear volleys with their long bones and the spinning
    // cross, where the playthrough has the most living entities.
    {"turn7_volleys",
     [](Run& r) {
         return r.play_until([](const Game& g) {
             const Battle* b = g.find<Battle>();
             return g.global.huihe == 13 && b && b->timer == 1450;
         });
     }},
    // The colour-cycling background near full alpha with its rain of
    // streaks at its steady count, in the player turn after turn 4.
    {"background_rain",
     [](Run& r) {
         return r.play_until([](const Game& g) {
             const Bjbj* bj = g.find<Bjbj>();
             return g.global.huihe >= 8 && bj && bj->alp >= 0.95;
         });
     }},
    // The game-over screen with both taunts up, the picture near full alpha
    // and the glitch overlay tearing every row.
    {"gameover_glitch",
     [](Run& r) {
         r.game.goto_room("gameover");
         r.game.end_frame();
         return r.play_until([](const Game& g) {
             const Die* d = g.find<Die>();
             return g.count<TextLast>() == 2 && d && d->alpha >= 0.8;
         });
     }},
};

// Each moment is played to once and kept.
const Run* moment(const Moment& m) {
    static std::map<std::string, std::unique_ptr<Run>> reached;
    auto& slot = reached[m.name];
    if (!slot) {
        auto run = std::make_unique<Run>();
        if (!m.reach(*run)) return nullptr;
        slot = std::move(run);
    }
    return slot.get();
}

using Clock = std::chrono::steady_clock;

// One frame from the moment, on a fresh copy each time, so every iteration
// runs the same frame; only the frame is timed.
void frame_at(benchmark::State& state, const Moment& m, bool draw) {
    const Run* start = moment(m);
    if (!start) {
        state.SkipWithError("the moment was not reached");
        return;
    }
    Run run = *start;
    for (auto _ : state) {
        // Assignment keeps the buffers, so the copy allocates little.
        run.game = start->game;
        if (draw) run.canvas = start->canvas;
        const auto t0 = Clock::now();
        run.frame(draw);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["entities"] = static_cast<double>(start->game.entities().size());
}

// Copying the whole game state there, as a rollback or a replay check does.
void copy_at(benchmark::State& state, const Moment& m) {
    const Run* start = moment(m);
    if (!start) {
        state.SkipWithError("the moment was not reached");
        return;
    }
    for (auto _ : state) {
        Game copy(start->game);
        benchmark::DoNotOptimize(copy.entities().data());
    }
}

// One kind drawn as the game draws it at the spear volleys, over a frame
// cleared for it: the status bar, the box (its mask and the debug text too),
// the boss's figure, the faint face and eye behind it, and a command button.
template <class T>
void kind_drawn(benchmark::State& state) {
    const Run* start = moment(kMoments[0]);
    const T* kind = start ? start->game.find<T>() : nullptr;
    if (!kind) {
        state.SkipWithError("the moment was not reached");
        return;
    }
    auto canvas = std::make_unique<Canvas>();
    for (auto _ : state) {
        canvas->begin_frame();
        // A kind without a draw handler is drawn as the world draws it: its image.
        if constexpr (requires { kind->draw(start->game, *canvas); }) kind->draw(start->game, *canvas);
        else
            canvas->draw_image(*kind->image, kind->frame, kind->x, kind->y, kind->xscale, kind->yscale, kind->rotation,
                               colors::white, kind->alpha);
        benchmark::DoNotOptimize(canvas.get());
    }
}
BENCHMARK(kind_drawn<Data>)->Name("BM_KindDrawn/data");
BENCHMARK(kind_drawn<Kuang>)->Name("BM_KindDrawn/kuang");
BENCHMARK(kind_drawn<Vass>)->Name("BM_KindDrawn/vass");
BENCHMARK(kind_drawn<Face>)->Name("BM_KindDrawn/face");
BENCHMARK(kind_drawn<Eye>)->Name("BM_KindDrawn/eye");
BENCHMARK(kind_drawn<Act>)->Name("BM_KindDrawn/act");

// The passes over the whole frame that drawing the playthrough cannot do
// without, a frame on average: the clear (a store of every pixel), showing
// the room (made opaque where it lies, a read-modify-write, also when it is
// turned end for end or shaken right and down there; a copy where the view
// moves it otherwise, scales or turns it), and one read-modify-write for each picture that
// covers the whole frame (the colour-cycling background, the black cut, the
// game-over picture) while it shows. bench/main.cpp prices them by the
// memory floor's passes of the same run.
struct FramePasses {
    double stores = 0, read_modify_writes = 0, copies = 0;
};

const FramePasses& playthrough_passes() {
    static const FramePasses passes = [] {
        FramePasses sum;
        Run run;
        const Canvas canvas;
        std::uint64_t frames = 0;
        const auto shows = [](double alpha) { return raster::alpha8(alpha) > 0; };
        const auto count = [&](const Game& g) {
            ++frames;
            sum.stores += 1;
            (canvas.view_map(g.view).in_place ? sum.read_modify_writes : sum.copies) += 1;
            if (const Bjbj* bj = g.find<Bjbj>(); bj && shows(bj->alp)) sum.read_modify_writes += 1;
            if (const Black* b = g.find<Black>(); b && b->image && shows(b->alpha)) sum.read_modify_writes += 1;
            if (const Die* d = g.find<Die>(); d && shows(d->alpha)) sum.read_modify_writes += 1;
        };
        while (!run.game.ended() && run.game.frame() < 30000) run.frame(false, count);
        const double n = frames ? static_cast<double>(frames) : 1;
        return FramePasses{sum.stores / n, sum.read_modify_writes / n, sum.copies / n};
    }();
    return passes;
}

// The whole debug playthrough, from launch to the end of the credits.
void playthrough(benchmark::State& state, bool draw) {
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        state.ResumeTiming();
        while (!run->game.ended() && run->game.frame() < 30000) run->frame(draw);
        frames = run->game.frame();
        if (!run->game.ended()) state.SkipWithError("the playthrough did not reach its end");
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
    // Seconds of play at 60 frames a second per second of running.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsIterationInvariantRate);
    if (draw) {
        const FramePasses& p = playthrough_passes();
        state.counters["floor_stores"] = p.stores;
        state.counters["floor_rmws"] = p.read_modify_writes;
        state.counters["floor_copies"] = p.copies;
    }
}

// A fixed stretch of the debug playthrough, drawn, for counting instructions
// per frame with callgrind (bench/callgrind.sh): the stretch's frames, and
// nothing else, run inside run_stretch.
[[gnu::noinline]] void run_stretch(Run& run, int frames) {
    for (int i = 0; i < frames; ++i) run.frame(true);
}

void stretch(benchmark::State& state, std::uint64_t first, int frames) {
    static std::map<std::uint64_t, std::unique_ptr<Run>> reached;
    auto& start = reached[first];
    if (!start) {
        start = std::make_unique<Run>();
        if (!start->play_until([&](const Game& g) { return g.frame() + 1 == first; })) {
            state.SkipWithError("the playthrough ended before the stretch");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Run run = *start;
        state.ResumeTiming();
        run_stretch(run, frames);
    }
    state.counters["frames"] = frames;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

[[maybe_unused]] const bool registered = [] {
    for (const Moment& m : kMoments) {
        const std::string name = m.name;
        benchmark::RegisterBenchmark(("BM_Step/" + name).c_str(), [&m](benchmark::State& s) { frame_at(s, m, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StepAndDraw/" + name).c_str(),
                                     [&m](benchmark::State& s) { frame_at(s, m, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_CopyState/" + name).c_str(), [&m](benchmark::State& s) { copy_at(s, m); })
            ->Unit(benchmark::kMicrosecond);
    }
    // The intro's attack, and turn 5 under the colour-cycling background with
    // its rain, blasters and beams.
    benchmark::RegisterBenchmark("BM_Stretch/intro", [](benchmark::State& s) { stretch(s, 601, 600); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Stretch/background", [](benchmark::State& s) { stretch(s, 8001, 600); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Playthrough/simulated", [](benchmark::State& s) { playthrough(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Playthrough/drawn", [](benchmark::State& s) { playthrough(s, true); })
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace vl
