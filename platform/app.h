// The frame loop driver, the same for windowed and headless runs: it owns
// the game state and the renderer, feeds the input script and the display's
// events into each frame, and hands each frame's outputs (picture, sounds,
// trace line, screenshots, message boxes) to where they go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "core/game.h"
#include "platform/bench_report.h"
#include "platform/options.h"
#include "runtime/audio.h"
#include "runtime/canvas.h"
#include "runtime/driver.h"
#include "runtime/input_script.h"
#include "runtime/output_file.h"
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

    // Runs frames until the game ends, the window closes, --frames is
    // reached, a write to the trace or the recording fails (exit code 2) or
    // a stop signal is noted (platform/stop_signal.h: the exit code is 128 +
    // the signal, 130 for SIGINT, 143 for SIGTERM). `audio` may be null (silent); `clock` null runs unpaced.
    // While the window is minimised, or (unless --no-focus-pause) has lost
    // focus, no frame runs and the sound is held.
    // Returns the exit code; a failure is one line on `err`.
    int run(Display& display, AudioDevice* audio, Clock* clock, std::ostream& err);

    // The same loop for a host that calls back once a frame instead (the
    // browser page), which paces and pauses the frames itself: step() runs
    // the next frame and says whether the run goes on (false once the game
    // has ended, --frames is reached, a screenshot failed or the window was
    // closed); end_run(), after the last step, is run()'s ending and returns
    // its exit code.
    bool step(Display& display, AudioDevice* audio, std::ostream& err);
    int end_run(std::ostream& err);

    // The state the loop runs; tests may set it up before run().
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }
    std::uint64_t seed() const { return seed_; }
    // The player changed --reduce-flashing in play; the next frame draws so.
    void set_reduce_flashing(bool on) { canvas_->set_reduce_flashing(on); }
    // Hands the frames to a driver (a built-in player, practice tools).
    void set_driver(std::unique_ptr<FrameDriver> driver) { driver_ = std::move(driver); }

private:
    App(const Options& options, const Assets& assets, std::uint64_t seed);
    // One frame through its five steps; false when the window was closed.
    bool frame(Display& display, AudioDevice* audio, std::ostream& err);
    // 1. The frame begins; the script's and the display's input is applied
    // (and recorded). A driver may instead hold the game still for this
    // display frame, which is then only shown as it stands.
    enum class Input { closed, held, run };
    Input take_input(Display& display, std::ostream& err);
    void show_held(Display& display, std::ostream& err);
    // 2. Phases 1-5.
    void simulate();
    // 3. Phase 6, headless runs too.
    void draw();
    // 4. The picture to the display, screenshots, the trace line, sounds,
    // released off-screen pictures, message boxes.
    void hand_out(Display& display, AudioDevice* audio, std::ostream& err);
    void write_screenshots(std::ostream& err);
    // 5. Phase 7: a room change, restart or end takes effect.
    void finish(std::ostream& err);
    // Waits out a pause; false when the window was closed during it.
    bool hold(Display& display, AudioDevice* audio, std::optional<FramePacer>& pacer);
    bool paused(const Display& display) const;
    // Writes out what the frame put in a trace or a recording; a failure is
    // reported on `err` and ends the run after the frame.
    void written(OutputStream& stream, std::ostream& err);
    // The frame --frames and --screenshot count: the game's own, or with a
    // driver (whose game may stand still or go back) the display frames run.
    std::uint64_t counted() const;

    Options options_;
    std::uint64_t seed_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Canvas> canvas_;
    std::optional<InputScript> script_;
    std::optional<OutputStream> trace_;
    TraceKinds trace_kinds_;
    std::optional<OutputStream> record_;
    std::optional<OutputStream> hashes_;
    std::vector<ScriptEvent> events_;  // this frame's input, as it is applied
    std::vector<ScriptEvent> polled_;  // the window's part of it
    std::unique_ptr<FrameDriver> driver_;
    // --bench: the timings, the state at launch and every input event, to
    // run the same frames again undrawn at the end.
    std::ostream* out_ = nullptr;
    std::optional<BenchReport> bench_;
    std::optional<Game> bench_start_;
    std::vector<ScriptEvent> bench_events_;
    FrameLaps laps_{false};    // this frame's moments, timed with --bench
    std::size_t living_ = 0;   // entities living after this frame's simulation
    bool failed_ = false;
    int stop_signal_ = 0;
    bool stopped_ = false;  // the driver ended the run
    std::uint64_t shown_ = 0;  // display frames run
    bool closed_ = false;  // the window was closed before the run's end
};

// A seed from the wall clock, for runs that give none.
std::uint64_t seed_from_clock();

}  // namespace vl
