// The --bench report: per-frame timings, the undrawn rerun and the text.
#include "platform/bench_report.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/state_hash.h"

namespace vl {

// Frame times flow from stamps to text: FrameLaps turns one frame's stamps into a FrameTime,
// BenchReport::add folds it into running totals, simulate_again replays that many frames undrawn,
// and text formats the result. The order matters, since the rerun takes its length from the frames
// already added and text prints its figure only once it has run. With timing off, finish returns
// just the frame number and the living count, with every duration zero.
FrameTime FrameLaps::finish(std::uint64_t frame, std::size_t living) {
    at(kMoments - 1);
    FrameTime f;
    f.frame = frame;
    f.living = living;
    if (!on_) return f;
    auto ns = [&](int a, int b) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t_[b] - t_[a]).count();
    };
    // 0 start, 1 simulated, 2 entities drawn, 3 view shown, 4 overlay drawn,
    // 5 presented, 6 end.
    f.simulate = ns(0, 1);
    // The view is shown between the two stretches of drawing, so they are summed around it: stamps
    // 1 to 4 at 2, 5, 9 and 10 ms give 3 + 1 = 4 ms of drawing and 4 ms of view.
    f.draw = ns(1, 2) + ns(3, 4);
    f.view = ns(2, 3);
    f.present = ns(4, 5);
    f.whole = ns(0, 6);
    return f;
}

void BenchReport::add(const FrameTime& t) {
    ++frames_;
    // Pacing waits and pauses in App::run fall between frames, so they don't count here.
    whole_ += t.whole;
    // The first frame always seeds the record; after that a tie keeps the earlier frame.
    if (frames_ == 1 || t.whole > slowest_.whole) slowest_ = t;
    if (frames_ == 1 || t.living > peak_) {
        peak_ = t.living;
        peak_frame_ = t.frame;
    }
}

void BenchReport::simulate_again(const Game& start, const std::vector<ScriptEvent>& events,
                                 std::optional<std::uint64_t> end_hash) {
    // Copied before the clock starts, so the copy costs the rerun nothing and `start` stays as it
    // was.
    Game g = start;
    std::size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::uint64_t n = 0; n < frames_ && !g.ended(); ++n) {
        g.begin_frame();
        while (next < events.size() && events[next].frame < g.frame()) ++next;
        // `next` only moves forward, so the events must be in frame order.
        for (; next < events.size() && events[next].frame == g.frame(); ++next) apply(g.input, events[next]);
        g.simulate();
        g.take_sounds();
        g.take_messages();
        g.take_released_surfaces();
        g.end_frame();
    }
    const auto t1 = std::chrono::steady_clock::now();
    simulated_only_ = std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    // Hashed after the second clock reading, so it isn't timed; without an end hash nothing is
    // compared.
    diverged_ = end_hash && state_hash(g) != *end_hash;
}

namespace {

// printf's checks on every format and its arguments.
[[gnu::format(printf, 1, 2)]] std::string line(const char* format, ...) {
    // Longer text is cut to 255 characters, but the newline is added afterwards and survives.
    char buf[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return std::string("bench: ") + buf + '\n';
}

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

std::string BenchReport::text() const {
    std::string out = line("%llu frames simulated", static_cast<unsigned long long>(frames_));
    if (frames_ == 0) return out;
    // A whole run faster than the clock can tell is reported as one
    // nanosecond, not as infinitely fast.
    auto rate = [&](std::int64_t ns) { return static_cast<double>(frames_) * 1e9 / static_cast<double>(ns > 0 ? ns : 1); };
    // For example, 600 frames in 2 s give 300 frames/s, which is 5.0 times real time at 60.
    const double drawn = rate(whole_);
    out += line("with drawing %.0f frames/s, %.1f times real time at %d frames/s", drawn, drawn / fps_, fps_);
    if (simulated_only_) {
        const double alone = rate(*simulated_only_);
        out += line("without drawing %.0f frames/s, %.1f times real time", alone, alone / fps_);
    }
    const FrameTime& s = slowest_;
    const std::int64_t rest = s.whole - s.simulate - s.draw - s.view - s.present;
    out += line("slowest frame %llu: %.3f ms (simulation %.3f, drawing %.3f, view %.3f, present %.3f, rest %.3f)",
                static_cast<unsigned long long>(s.frame), ms(s.whole), ms(s.simulate), ms(s.draw), ms(s.view),
                ms(s.present), ms(rest > 0 ? rest : 0));
    out += line("peak %zu living entities, at frame %llu", peak_, static_cast<unsigned long long>(peak_frame_));
    if (diverged_) out += line("the undrawn rerun ended in another state than the drawn run: drawing changed the game");
    return out;
}

}  // namespace vl
