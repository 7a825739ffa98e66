// The renderer benchmarks' scenes: the images, the font and the placements
// that both our renderer and the peer libraries draw, so both do the same
// work from the same numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/assets.h"
#include "runtime/random.h"

namespace vl::bench {

// A w x h frame of one colour, with a clear one-pixel margin when `margin`
// (as sprite art has), mask and opaque box filled in.
inline Image solid(int w, int h, bool margin, double xorigin, double yorigin) {
    Frame f;
    f.width = w, f.height = h;
    f.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
    f.mask.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (margin && (x == 0 || y == 0 || x == w - 1 || y == h - 1)) continue;
            auto* d = &f.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            d[0] = static_cast<std::uint8_t>(x * 7), d[1] = static_cast<std::uint8_t>(y * 3), d[2] = 200, d[3] = 255;
            f.mask[static_cast<std::size_t>(y * w + x)] = 1;
        }
    f.opaque_left = margin ? 1 : 0, f.opaque_top = margin ? 1 : 0;
    f.opaque_right = margin ? w - 1 : w, f.opaque_bottom = margin ? h - 1 : h;
    Image im;
    im.name = "bench";
    im.width = w, im.height = h;
    im.xorigin = xorigin, im.yorigin = yorigin;
    im.frames.push_back(std::move(f));
    return im;
}

// A font of 7 x 10 glyphs with ragged coverage for the printable ASCII.
inline Font small_font() {
    Font font;
    font.name = "bench";
    font.line_height = 14;
    for (char32_t c = 32; c < 127; ++c) {
        Glyph g;
        g.width = 7, g.height = 10, g.xoffset = 0, g.yoffset = 2, g.advance = 8;
        g.coverage.resize(70);
        for (int i = 0; i < 70; ++i) g.coverage[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 37 + c) % 3 ? 255 : 0);
        font.glyphs[c] = std::move(g);
    }
    return font;
}

// 30 lines of 70 glyphs, drawn at (kPageX, kPageY).
constexpr int kPageX = 10, kPageY = 10;
inline std::string glyph_page() {
    std::string page;
    for (int line = 0; line < 30; ++line) {
        for (int i = 0; i < 70; ++i) page += static_cast<char>(33 + (line * 70 + i) % 94);
        page += '\n';
    }
    return page;
}

// An image placed in the room: position, scales, rotation, alpha.
struct Placed {
    double x, y, xs, ys, rot, alpha;
};

// The spinning-bone turns: a bone (12 x 24, origin at its centre) drawn
// masked and tinted cyan, stretched 1 to 4 times and turned every way over
// the box at (180, 180)-(460, 460), whose interior (250, 250)-(390, 390) is
// the mask.
inline Image bone_image() { return solid(12, 24, true, 6, 12); }
inline std::vector<Placed> bones(int n) {
    Random rng(5);
    std::vector<Placed> out;
    for (int i = 0; i < n; ++i) {
        const double x = rng.real(180, 460), y = rng.real(180, 460), ys = rng.real(1, 4), rot = rng.real(0, 360);
        out.push_back({x, y, 1, ys, rot, 1});
    }
    return out;
}

// The background's rain: streaks squeezed to a tenth of their width and
// stretched to twice their height, fading; or the spear volleys: spears at
// one and a half times their size turned every way.
inline Image streak_image() { return solid(30, 40, false, 15, 20); }
inline Image spear_image() { return solid(48, 10, false, 24, 5); }
// The game's own streak: white, each row one alpha, fading upwards.
inline Image rain_image() {
    Image im = solid(30, 40, false, 15, 20);
    Frame& f = im.frames[0];
    for (int i = 0; i < 30 * 40; ++i) {
        std::uint8_t* d = &f.rgba[static_cast<std::size_t>(i) * 4];
        d[0] = d[1] = d[2] = 255, d[3] = static_cast<std::uint8_t>(40 + i / 30 * 5);
    }
    note_repeated_rows(f);
    return im;
}
inline std::vector<Placed> small_sprites(bool streaks) {
    Random rng(7);
    std::vector<Placed> out;
    for (int i = 0; i < 100; ++i) {
        const double x = rng.real(20, 620), y = rng.real(20, 460);
        const double rot = streaks ? 344 : rng.real(0, 360), alpha = rng.real(0.1, 1);
        if (streaks) out.push_back({x, y, 0.1, 2, rot, alpha});
        else out.push_back({x, y, 1.5, 1.5, rot, 1});
    }
    return out;
}

// A frame's mask and opaque box from its alphas.
inline void finish_frame(Frame& f) {
    f.mask.assign(static_cast<std::size_t>(f.width * f.height), 0);
    f.opaque_left = f.width, f.opaque_top = f.height, f.opaque_right = 0, f.opaque_bottom = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (f.rgba[static_cast<std::size_t>((y * f.width + x) * 4 + 3)] == 0) continue;
            f.mask[static_cast<std::size_t>(y * f.width + x)] = 1;
            f.opaque_left = std::min(f.opaque_left, x), f.opaque_right = std::max(f.opaque_right, x + 1);
            f.opaque_top = std::min(f.opaque_top, y), f.opaque_bottom = std::max(f.opaque_bottom, y + 1);
        }
    if (f.opaque_right <= f.opaque_left) f.opaque_left = f.opaque_top = f.opaque_right = f.opaque_bottom = 0;
}

// Art of w x h pixels made k times larger: each art pixel a k x k block.
inline Image upscaled(int w, int h, int k, double xorigin, double yorigin, const std::vector<std::uint32_t>& art) {
    Frame f;
    f.width = w * k, f.height = h * k;
    f.rgba.assign(static_cast<std::size_t>(f.width * f.height * 4), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = art[static_cast<std::size_t>(y / k * w + x / k)];
            std::uint8_t* d = &f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)];
            for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>(v >> (8 * c));
        }
    finish_frame(f);
    note_repeated_rows(f);  // as the registry does for the game's art
    Image im;
    im.name = "bench";
    im.width = f.width, im.height = f.height;
    im.xorigin = xorigin, im.yorigin = yorigin;
    im.frames.push_back(std::move(f));
    return im;
}

// The battle's background: curtains of light at the sides of the screen,
// clear over the middle three fifths and in 3-pixel columns every 12, white
// at alpha 90 or 150 in an ordered dither, fading out towards the bottom;
// art at half the screen's size, so every row and column comes twice.
inline Image curtains_image() {
    std::vector<std::uint32_t> art(320 * 240, 0);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double side = (x + 0.5 > 160 ? x + 0.5 - 160 : 160 - x - 0.5) / 160;
            if (side <= 0.6 || (x / 3) % 4 == 0) continue;
            double a = (side - 0.6) / 0.4 * (0.55 + 0.045 * ((x / 3 * 37) % 11));
            a *= std::min(1.0, (236 - y) / 40.0);
            const double threshold = ((x % 2) * 2 + (y % 2) * 3) % 4 / 4.0;
            if (a > threshold) art[static_cast<std::size_t>(y * 320 + x)] = (a > 0.6 ? 150u : 90u) << 24 | 0xFFFFFFu;
        }
    return upscaled(320, 240, 2, 0, 0, art);
}

// A figure of art pixels three times larger, as the boss is made: a coat of
// opaque colours with a clear outside, a soft glow at its edge.
inline Image figure_image(int w, int h, std::uint32_t seed) {
    Random rng(seed);
    std::vector<std::uint32_t> art(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            if (d > 1) continue;
            const std::uint32_t colour = static_cast<std::uint32_t>(rng.integer(0, 0xFFFFFF));
            art[static_cast<std::size_t>(y * w + x)] = (d > 0.8 ? 120u : 255u) << 24 | colour;
        }
    return upscaled(w, h, 3, w * 1.5, h * 1.5, art);
}

}  // namespace vl::bench
