// Small hand-made images and rooms for the runtime tests, independent of the
// game's art.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/assets.h"
#include "runtime/world.h"

namespace vl::test {

// An image of `frames` frames, each a solid w x h block (or, with `pattern`,
// one character a pixel: '#' opaque, anything else clear, rows of w).
inline Image block_image(std::string name, int w, int h, double xorigin = 0, double yorigin = 0, int frames = 1,
                         double playback = 1, std::string_view pattern = {}) {
    Image im;
    im.name = std::move(name);
    im.width = w;
    im.height = h;
    im.xorigin = xorigin;
    im.yorigin = yorigin;
    im.playback = playback;
    for (int n = 0; n < frames; ++n) {
        Frame f;
        f.width = w;
        f.height = h;
        f.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
        f.mask.assign(static_cast<std::size_t>(w * h), 0);
        f.opaque_left = w, f.opaque_top = h, f.opaque_right = 0, f.opaque_bottom = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * w + x);
                if (!pattern.empty() && pattern[i] != '#') continue;
                f.mask[i] = 1;
                for (int c = 0; c < 4; ++c) f.rgba[i * 4 + static_cast<std::size_t>(c)] = 255;
                f.opaque_left = std::min(f.opaque_left, x), f.opaque_right = std::max(f.opaque_right, x + 1);
                f.opaque_top = std::min(f.opaque_top, y), f.opaque_bottom = std::max(f.opaque_bottom, y + 1);
            }
        if (f.opaque_right <= f.opaque_left) f.opaque_left = f.opaque_top = f.opaque_right = f.opaque_bottom = 0;
        im.frames.push_back(std::move(f));
    }
    return im;
}

inline std::shared_ptr<RoomTable> rooms(std::initializer_list<const char*> names) {
    auto t = std::make_shared<RoomTable>();
    for (const char* n : names) t->add(n);
    return t;
}

}  // namespace vl::test
