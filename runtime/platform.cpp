// The steady clock and the frame pacer.
#include "runtime/platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vl {

std::int64_t SteadyClock::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::sleep_until(std::int64_t t) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(t)));
}

Letterbox Letterbox::fit(int area_w, int area_h) {
    constexpr int W = Picture::kWidth, H = Picture::kHeight;
    Letterbox b;
    if (area_w <= 0 || area_h <= 0) return b;
    const int scale = std::min(area_w / W, area_h / H);
    if (scale >= 1) {
        b.w = W * scale;
        b.h = H * scale;
    } else if (area_w * H <= area_h * W) {
        b.w = area_w;
        b.h = std::max(1, area_w * H / W);
    } else {
        b.h = area_h;
        b.w = std::max(1, area_h * W / H);
    }
    b.x = (area_w - b.w) / 2;
    b.y = (area_h - b.h) / 2;
    return b;
}

void FramePacer::start() {
    start_ = clock_.now();
    n_ = 0;
}

void FramePacer::wait() {
    ++n_;
    const std::int64_t period = 1'000'000'000 / fps_;
    const std::int64_t target = due(n_);
    const std::int64_t now = clock_.now();
    if (now < target) {
        clock_.sleep_until(target);
    } else if (now - target >= period) {
        ++resyncs_;
        start_ = now;
        n_ = 0;
    }
    // Keep n * 1e9 far from overflowing on very long runs; the new start is
    // exactly a frame boundary, so the schedule does not move.
    if (n_ >= 1'000'000 * static_cast<std::int64_t>(fps_)) {
        start_ = due(n_);
        n_ = 0;
    }
}

}  // namespace vl
