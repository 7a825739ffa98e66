// The built-in player's and the practice tools' costs: one look-ahead in a
// busy attack, the memory of ten seconds of rewind, one display frame of
// rewinding, and the hit-shape outlines.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

#include "assembly/rooms.h"
#include "play/autoplay.h"
#include "play/practice.h"
#include "runtime/assets.h"
#include "runtime/canvas.h"

namespace {

using namespace vl;

const Assets& assets() {
    static const Assets built = build_assets();
    return built;
}

std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Keys that keep a heart on the move and the lines dismissed.
std::vector<ScriptEvent> keys_for(const Game& g, int i) {
    std::vector<ScriptEvent> out;
    auto set = [&](Key k, bool down) {
        if (down != g.input.held(k))
            out.push_back({.type = down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp, .key = k});
    };
    set(Key::Z, i % 8 == 0);
    set(Key::Left, (i / 40) % 2 == 0);
    set(Key::Right, (i / 40) % 2 == 1);
    set(Key::Up, (i / 25) % 2 == 0);
    set(Key::Down, (i / 25) % 2 == 1);
    return out;
}

// One display frame of a practice, undrawn, as the frame loop runs it.
void practice_frame(Practice& p, Game& g, int i, bool rewind = false) {
    std::vector<ScriptEvent> events = keys_for(g, i);
    if (!p.before_frame(g, events, ToolKeys{.rewind = rewind})) return;
    g.begin_frame();
    p.input(g, events);
    for (const ScriptEvent& e : events) apply(g.input, e);
    g.simulate();
    g.take_sounds();
    g.end_frame();
    p.after_frame(g);
}

// A debug game, so that the turn runs its whole timeline however the keys go.
Game launch() {
    Game g(assets(), make_rooms(), 3, WorldConfig{.debug = true});
    g.start();
    return g;
}

// The heap that the kept states and events of a full rewind history take,
// at their largest over the turn (the turn is longer than the history).
void BM_RewindHistoryMemory(benchmark::State& state) {
    const int turn = static_cast<int>(state.range(0));
    std::size_t peak = 0, snapshots = 0;
    for (auto _ : state) {
        Game g = launch();
        auto p = std::make_unique<Practice>(turn);
        practice_frame(*p, g, 0);
        const std::size_t base = heap_in_use();
        for (int i = 1; i < 1200 && g.global.huihe == 2 * turn - 1; ++i) {
            practice_frame(*p, g, i);
            if (i % 50 == 0 && heap_in_use() > base) peak = std::max(peak, heap_in_use() - base);
            snapshots = std::max(snapshots, p->snapshots());
        }
    }
    state.counters["history_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["snapshots"] = static_cast<double>(snapshots);
}
BENCHMARK(BM_RewindHistoryMemory)->DenseRange(1, 7)->Iterations(1)->Unit(benchmark::kMillisecond);

// One display frame with R held: a kept state copied back and up to seven
// frames stepped again.
void BM_RewindFrame(benchmark::State& state) {
    Game g = launch();
    Practice p(7);
    for (int i = 0; i < 900; ++i) practice_frame(p, g, i);
    int i = 0;
    for (auto _ : state) {
        practice_frame(p, g, 0, true);
        // Played forward again now and then so the history never runs out.
        if (++i % 200 == 0) {
            state.PauseTiming();
            for (int j = 0; j < 400; ++j) practice_frame(p, g, j);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RewindFrame)->Unit(benchmark::kMicrosecond);

// One whole search of the built-in player in the busiest attack: the five
// frames' shares of it (a level of the beam each), from a fresh player.
void BM_AutoplayDecision(benchmark::State& state) {
    Game g = practice_start(launch(), 7);
    Autoplayer warm;
    std::vector<ScriptEvent> events;
    for (int i = 0; i < 900; ++i) {
        g.begin_frame();
        events.clear();
        warm.decide(g, events);
        for (const ScriptEvent& e : events) apply(g.input, e);
        g.simulate();
        g.take_sounds();
        g.end_frame();
    }
    g.begin_frame();
    for (auto _ : state) {
        Autoplayer fresh;
        for (int i = 0; i < SearchShape{}.depth; ++i) {
            events.clear();
            fresh.decide(g, events);
        }
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_AutoplayDecision)->Unit(benchmark::kMillisecond);

// The hit-shape outlines over a busy frame of turn 7 (the picture drawn
// once; only the outlines are timed).
void BM_HitShapes(benchmark::State& state) {
    Game g = launch();
    Practice p(7);
    for (int i = 0; i < 900; ++i) practice_frame(p, g, i);
    Canvas c;
    g.draw(c);
    for (auto _ : state) draw_hit_shapes(g, c);
    int hazards = 0;
    for (const Entity* e : g.entities()) hazards += e->contact_kind() != nullptr;
    state.counters["hazards"] = hazards;
}
BENCHMARK(BM_HitShapes)->Unit(benchmark::kMillisecond);

}  // namespace
