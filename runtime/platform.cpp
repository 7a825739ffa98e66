// The steady clock and the frame pacer.
#include "runtime/platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "runtime/assets.h"

namespace vl {

// Supplies the time source, the frame schedule and the size arithmetic for the window and its
// icon. The pacer reads time and sleeps only through its clock reference, so any Clock can drive
// it. Call start() before the first wait(): it pins the schedule's origin, and each wait() then
// advances one frame from there. The sizing functions keep no state.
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
    // An empty area yields the default rectangle, so w and h stay nonzero for the divisions in
    // screen_x and screen_y.
    if (area_w <= 0 || area_h <= 0) return b;
    const int scale = std::min(area_w / W, area_h / H);
    if (scale >= 1) {
        b.w = W * scale;
        b.h = H * scale;
    } else if (area_w * H <= area_h * W) {
        // The width is the tighter limit: a 320 x 480 area gives a 320 x 240 picture at y = 120.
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

int fitting_scale(int usable_w, int usable_h) {
    constexpr int kTitleBar = 48;
    return std::max(1, std::min(usable_w / Picture::kWidth, (usable_h - kTitleBar) / Picture::kHeight));
}

std::vector<std::uint8_t> icon_pixels(const Assets& assets, int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size > 0 ? size : 0) * (size > 0 ? size : 0) * 4, 0);
    // The whole heart of the game-over screen: the player's heart in the red,
    // highlight and shade it carries itself.
    const Image* heart = assets.find_image("die");
    if (!heart || heart->frames.empty() || size <= 0) return out;
    const Frame& f = heart->frames[0];
    const int scale = std::max(1, size / std::max(f.width, f.height));
    const int ox = (size - f.width * scale) / 2, oy = (size - f.height * scale) / 2;
    // A frame larger than the icon gets scale 1 and a negative offset; these bounds then crop it
    // around its centre.
    for (int y = std::max(0, oy); y < std::min(size, oy + f.height * scale); ++y)
        for (int x = std::max(0, ox); x < std::min(size, ox + f.width * scale); ++x) {
            const std::uint8_t* src =
                &f.rgba[(static_cast<std::size_t>((y - oy) / scale) * f.width + (x - ox) / scale) * 4];
            std::copy(src, src + 4, &out[(static_cast<std::size_t>(y) * size + x) * 4]);
        }
    return out;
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
        // With the count back at 0, the next frame is due one full period from now.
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
