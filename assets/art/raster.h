// Raster: the drawing surface the art is made on, with pixel-art text parsing
// and the step that turns finished frames into registry images.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/assets.h"

namespace vl::art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba rgb(int r, int g, int b, int a = 255) {
    return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                static_cast<std::uint8_t>(a)};
}
inline constexpr Rgba clear{};

// One character per colour in a pixel-art text; '.' and ' ' are always clear.
using Palette = std::vector<std::pair<char, Rgba>>;

class Raster {
public:
    Raster() = default;
    Raster(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width * height)) {}

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba get(int x, int y) const { return inside(x, y) ? px_[index(x, y)] : clear; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px_[index(x, y)] = c;
    }
    // Paints c over the pixel by its alpha (straight alpha in, straight out).
    void blend(int x, int y, Rgba c);

    void fill_rect(int x, int y, int w, int h, Rgba c);
    void outline_rect(int x, int y, int w, int h, Rgba c);
    // Pixels whose centre lies inside the ellipse centred on (cx, cy).
    void fill_ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    // A line with round ends: every pixel within r of the segment.
    void thick_line(double x0, double y0, double x1, double y1, double r, Rgba c);
    // Pixels whose centre lies inside the polygon (even-odd rule).
    void fill_polygon(std::initializer_list<std::pair<double, double>> points, Rgba c);
    // Replaces every pixel of colour `from` with `to`.
    void recolour(Rgba from, Rgba to);
    // Copies a pixel-art text (rows separated by '\n', leading blank line
    // ignored) with its top-left at (x, y); clear characters leave the pixel.
    void stamp(std::string_view art, const Palette& palette, int x = 0, int y = 0);
    // Copies another raster's opaque pixels with its top-left at (x, y).
    void paste(const Raster& other, int x, int y);
    Raster flipped_x() const;

    // Colours every clear pixel that touches an opaque one (4-neighbours).
    void outline(Rgba c);

    Frame to_frame() const;

private:
    friend Raster upscale(const Raster& r, int k);
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
};

// A raster exactly the size of a pixel-art text.
// mirrored_art: each row is the left half, completed by its mirror image.
Raster mirrored_art(std::string_view half, const Palette& palette);
Raster from_art(std::string_view art, const Palette& palette);

// An image of the given frames (all of one size); mask and opaque box are
// computed here.
Image make_image(std::string name, std::vector<Raster> frames, double xorigin, double yorigin,
                 double playback = 1);
// One frame, taken over rather than copied (what `{raster}` picks).
Image make_image(std::string name, Raster&& frame, double xorigin, double yorigin, double playback = 1);

}  // namespace vl::art

namespace vl::art {

// Every pixel becomes k x k pixels.
Raster upscale(const Raster& r, int k);
// Writes a text in the small face (or the medium one) with its top-left at
// (x, y), every face pixel k x k; returns the width written.
int write_text(Raster& r, std::string_view text, int x, int y, int k, Rgba c, bool medium = false);
int text_width(std::string_view text, int k);

}  // namespace vl::art
