// When the page's display callbacks run a frame. The browser calls back once
// per refresh of the screen, at 60, 120 or 144 Hz or anything else; the game
// must still step at exactly its own fps, and a screen (or a device) slower
// than that slows the game down instead of having frames skipped.
#pragma once

#include <cstdint>

namespace vl {

class FrameGate {
public:
    explicit FrameGate(int fps) : period_ms_(1000.0 / fps) {}

    // Asked at each refresh, with the refresh's time in milliseconds: whether
    // a frame runs now. Frame n is due at start + n periods, counted from the
    // start so that nothing drifts; a refresh up to a quarter of a period
    // early runs it (the callbacks' own jitter), so a screen at the game's
    // rate shows every frame once. At most one frame runs per refresh, and a
    // frame more than a period late moves the schedule to now.
    bool due(double now_ms);
    // The next refresh runs a frame and starts the schedule afresh (after a
    // pause, so the game does not race to catch up).
    void restart() { started_ = false; }
    // Times the schedule was moved because frames ran late.
    int resyncs() const { return resyncs_; }

private:
    double period_ms_;
    bool started_ = false;
    double start_ms_ = 0;
    std::int64_t n_ = 0;  // the next frame's number on the schedule
    int resyncs_ = 0;
};

}  // namespace vl
