// The frame loop driver, the same for windowed and headless runs: it owns
// the game state and the renderer, feeds the input script and the display's
// events into each frame, and hands each frame's outputs (picture, sounds,
// trace line, screenshots, message boxes) to where they go.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "core/game.h"
#include "runtime/audio.h"
#include "runtime/bench_report.h"
#include "runtime/canvas.h"
#include "runtime/input_script.h"
#include "runtime/options.h"
#include "runtime/platform.h"
#include "runtime/trace.h"

namespace vl {

class App {
public:
    // Reads the input script, opens the trace and the recording and builds
    // the game in its first room (as at launch), before any window opens. On
    // failure returns the one-line error (the caller exits with code 2). The
    // seed, drawn from the clock when not given, is printed on `out` as
    // `seed: N`, so that any run can be played again; with --bench, run()
    // prints its report there too, so `out` must outlive the App.
    static std::variant<std::unique_ptr<App>, std::string> prepare(const Options& options, const Assets& assets,
                                                                   std::ostream& out);

    // Runs frames until the game ends, the window closes or --frames is
    // reached. `audio` may be null (silent); `clock` null runs unpaced.
    // While the window is minimised, or (unless --no-focus-pause) has lost
    // focus, no frame runs and the sound is held.
    // Returns the exit code; a failure is one line on `err`.
    int run(Display& display, AudioDevice* audio, Clock* clock, std::ostream& err);

    // The same loop for a host that calls back once a frame instead (the
    // browser page), which paces and pauses the frames itself: step() runs
    // the next frame and says whether the run goes on (false once the game
    // has ended, --frames is reached, a screenshot failed or the window was
    // closed); finish(), after the last step, is run()'s ending and returns
    // its exit code.
    bool step(Display& display, AudioDevice* audio, std::ostream& err);
    int finish(std::ostream& err);

    // The state the loop runs; tests may set it up before run().
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    std::uint64_t seed() const { return seed_; }

private:
    App(const Options& options, const Assets& assets, std::uint64_t seed);
    // One frame through all its phases; false when the window was closed.
    bool frame(Display& display, AudioDevice* audio, std::ostream& err);
    // Waits out a pause; false when the window was closed during it.
    bool hold(Display& display, AudioDevice* audio, std::optional<FramePacer>& pacer);
    bool paused(const Display& display) const;

    Options options_;
    std::uint64_t seed_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Canvas> canvas_;
    std::optional<InputScript> script_;
    std::ofstream trace_;
    TraceKinds trace_kinds_;
    std::ofstream record_;
    std::ofstream hashes_;
    std::vector<ScriptEvent> events_;  // this frame's input, as it is applied
    // --bench: the timings, the state at launch and every input event, to
    // run the same frames again undrawn at the end.
    std::ostream* out_ = nullptr;
    std::optional<BenchReport> bench_;
    std::optional<Game> bench_start_;
    std::vector<ScriptEvent> bench_events_;
    bool failed_ = false;
    bool closed_ = false;  // the window was closed before the run's end
};

// A seed from the wall clock, for runs that give none.
std::uint64_t seed_from_clock();

}  // namespace vl
