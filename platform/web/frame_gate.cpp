// The page's frame schedule.
#include "platform/web/frame_gate.h"

namespace vl {

// Decides at each refresh whether a frame runs, measuring from a start time that moves when frames
// fall behind.
bool FrameGate::due(double now_ms) {
    if (!started_) {
        started_ = true;
        start_ms_ = now_ms;
        n_ = 1;
        return true;
    }
    const double target = start_ms_ + static_cast<double>(n_) * period_ms_;
    // At 50 fps the period is 20 ms, so a refresh up to 5 ms early counts.
    if (now_ms < target - period_ms_ / 4) return false;
    if (now_ms - target >= period_ms_) {
        ++resyncs_;
        start_ms_ = now_ms;
        n_ = 1;
        return true;
    }
    ++n_;
    return true;
}

}  // namespace vl
