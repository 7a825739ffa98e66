// The --bench report: every frame of a run timed by its parts (simulation,
// drawing, view, present), the same frames simulated again without drawing,
// and the figures the report prints. A report, read from the wall clock; the
// game state never sees it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "runtime/input_script.h"

namespace vl {

// Where one frame's time went, in nanoseconds. `whole` is the frame from its
// start to its end; what the four parts leave of it is the rest (input, the
// trace, sounds, screenshots, message boxes, the room change).
struct FrameTime {
    std::uint64_t frame = 0;
    std::int64_t simulate = 0, draw = 0, view = 0, present = 0, whole = 0;
    std::size_t living = 0;  // living entities after the simulation
};

// The moments a frame passes, read from the steady clock only when timing:
// start(), then mark() after the simulation, after the room's entities are
// drawn, after the view is shown, after the over-screen layer and after the
// picture is presented, then finish().
class FrameLaps {
public:
    explicit FrameLaps(bool on) : on_(on) {}
    void start() { at(0); }
    void mark() { at(++n_); }
    FrameTime finish(std::uint64_t frame, std::size_t living);

private:
    using Clock = std::chrono::steady_clock;
    void at(int i) {
        if (on_ && i < kMoments) t_[static_cast<std::size_t>(i)] = Clock::now();
    }
    static constexpr int kMoments = 7;
    bool on_;
    int n_ = 0;
    Clock::time_point t_[kMoments]{};
};

class BenchReport {
public:
    explicit BenchReport(int fps) : fps_(fps) {}

    void add(const FrameTime& t);
    // Runs the same frames again from `start` with the same input events,
    // simulated only, and keeps how long that took. Drawing changes nothing,
    // so the rerun must end in the state the drawn run ended in: given that
    // state's hash, a rerun that ends elsewhere is reported.
    void simulate_again(const Game& start, const std::vector<ScriptEvent>& events,
                        std::optional<std::uint64_t> end_hash);

    std::uint64_t frames() const { return frames_; }
    const FrameTime& slowest() const { return slowest_; }
    std::size_t peak_living() const { return peak_; }
    bool diverged() const { return diverged_; }
    std::uint64_t peak_frame() const { return peak_frame_; }

    // Lines of `bench: ...`, each ending in a newline.
    std::string text() const;

private:
    int fps_;
    std::uint64_t frames_ = 0;
    std::int64_t whole_ = 0;
    FrameTime slowest_;
    std::size_t peak_ = 0;
    std::uint64_t peak_frame_ = 0;
    std::optional<std::int64_t> simulated_only_;
    bool diverged_ = false;
};

}  // namespace vl
