// Raster drawing, pixel-art parsing and the finishing of frames into images.
#include "assets/art/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace vl::art {

namespace {

// The rows are views into the caller's text, so that text must outlive them. Blank rows at the end
// are dropped, but a row of dots stays and counts towards the height.
std::vector<std::string_view> art_rows(std::string_view art) {
    std::vector<std::string_view> rows;
    std::size_t pos = 0;
    // The test is <= so that the text after the last newline still becomes a row, even when empty;
    // pos then moves to size + 1 and ends the loop.
    while (pos <= art.size()) {
        std::size_t end = art.find('\n', pos);
        if (end == std::string_view::npos) end = art.size();
        rows.push_back(art.substr(pos, end - pos));
        pos = end + 1;
    }
    // Raw string literals open and close on their own lines.
    if (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
    while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string_view::npos) rows.pop_back();
    return rows;
}

Rgba colour_of(char ch, const Palette& palette) {
    if (ch == '.' || ch == ' ') return clear;
    for (const auto& [key, c] : palette)
        if (key == ch) return c;
    // A mistyped character stops the build of the art here instead of leaving a hole in the
    // picture.
    throw std::logic_error(std::string("pixel art uses a character with no colour: '") + ch + "'");
}

}  // namespace

void Raster::blend(int x, int y, Rgba c) {
    if (!inside(x, y) || c.a == 0) return;
    Rgba& d = px_[index(x, y)];
    // An opaque source hides what is below and a clear pixel has no colour to mix in, so both
    // cases just copy c.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    const double sa = c.a / 255.0, da = d.a / 255.0;
    const double oa = sa + da * (1 - sa);
    // Each colour is weighted by its own alpha and divided by the combined one. A source of 200 at
    // alpha 51 over an opaque 100 gives 200 * 0.2 + 100 * 0.8 = 120. The division is sound because
    // c.a is not 0 here, so oa is above 0.
    auto mix = [&](int s, int t) { return static_cast<std::uint8_t>(std::lround((s * sa + t * da * (1 - sa)) / oa)); };
    d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
}

// Pixels are replaced, alpha included, not blended, and set() clips whatever falls outside. A
// width or height of zero or less draws nothing.
void Raster::fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Raster::outline_rect(int x, int y, int w, int h, Rgba c) {
    for (int i = x; i < x + w; ++i) {
        set(i, y, c);
        set(i, y + h - 1, c);
    }
    for (int j = y; j < y + h; ++j) {
        set(x, j, c);
        set(x + w - 1, j, c);
    }
}

void Raster::fill_ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            // The half moves the test to the pixel's centre. With cx 32 and rx 9, pixel 23 (centre
            // 23.5) can be inside while pixel 41 (centre 41.5) cannot.
            const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(i, j, c);
        }
}

// Bresenham's line in integers, for all directions; dy is kept negative so that one error term
// serves both axes. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
void Raster::line(int x0, int y0, int x1, int y1, Rgba c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        // Tested after drawing, so both ends are painted and a line of no length still gives one
        // pixel.
        if (x0 == x1 && y0 == y1) break;
        // Taken once before the two tests, because the first changes err and both must judge the
        // same value.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Raster::thick_line(double x0, double y0, double x1, double y1, double r, Rgba c) {
    const int ix0 = static_cast<int>(std::floor(std::min(x0, x1) - r)), ix1 = static_cast<int>(std::ceil(std::max(x0, x1) + r));
    const int iy0 = static_cast<int>(std::floor(std::min(y0, y1) - r)), iy1 = static_cast<int>(std::ceil(std::max(y0, y1) + r));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int j = iy0; j <= iy1; ++j)
        for (int i = ix0; i <= ix1; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            // How far along the segment the nearest point lies, 0 at the start and 1 at the end. A
            // segment of no length uses 0 and so draws a disc.
            double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            // Without the clamp the distance would be to the endless line, and the round ends
            // would be lost.
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            if (ex * ex + ey * ey <= r * r) set(i, j, c);
        }
}

void Raster::fill_polygon(std::initializer_list<std::pair<double, double>> points, Rgba c) {
    const std::vector<std::pair<double, double>> p(points);
    double minx = w_, miny = h_, maxx = 0, maxy = 0;
    for (auto [x, y] : p) minx = std::min(minx, x), miny = std::min(miny, y), maxx = std::max(maxx, x), maxy = std::max(maxy, y);
    // The box is clipped to the raster and widened a little to make up for truncation; i1 and j1
    // are exclusive.
    const int i0 = std::max(0, static_cast<int>(minx) - 1), i1 = std::min(w_, static_cast<int>(maxx) + 2);
    const int j0 = std::max(0, static_cast<int>(miny) - 1), j1 = std::min(h_, static_cast<int>(maxy) + 2);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            bool in = false;
            // b trails a by one and starts at the last point, so the closing edge is tested too.
            // With no points the loop never runs.
            for (std::size_t a = 0, b = p.size() - 1; a < p.size(); b = a++) {
                const auto [xa, ya] = p[a];
                const auto [xb, yb] = p[b];
                // Toggles for each edge crossed to the right of the centre. The first test passes
                // only when the ends lie on different sides of py, so yb - ya is never 0 in the
                // division.
                if ((ya > py) != (yb > py) && px < (xb - xa) * (py - ya) / (yb - ya) + xa) in = !in;
            }
            if (in) set(i, j, c);
        }
}

void Raster::recolour(Rgba from, Rgba to) {
    // The comparison includes alpha, so a translucent pixel of the same red, green and blue is
    // left alone.
    for (Rgba& c : px_)
        if (c == from) c = to;
}

void Raster::stamp(std::string_view art, const Palette& palette, int x, int y) {
    const auto rows = art_rows(art);
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            const Rgba c = colour_of(rows[j][i], palette);
            // A translucent palette colour replaces the pixel here; paste() is the one that
            // blends.
            if (c.a != 0) set(x + static_cast<int>(i), y + static_cast<int>(j), c);
        }
}

void Raster::paste(const Raster& other, int x, int y) {
    for (int j = 0; j < other.h_; ++j)
        for (int i = 0; i < other.w_; ++i) blend(x + i, y + j, other.get(i, j));
}

Raster Raster::flipped_x() const {
    Raster out(w_, h_);
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) out.set(w_ - 1 - i, j, get(i, j));
    return out;
}

void Raster::outline(Rgba c) {
    // Neighbours are read from this untouched copy. Reading the raster being painted would take
    // fresh outline pixels for art and smear the outline right and down.
    Raster src = *this;
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            if (src.get(i, j).a != 0) continue;
            if (src.get(i - 1, j).a || src.get(i + 1, j).a || src.get(i, j - 1).a || src.get(i, j + 1).a) set(i, j, c);
        }
}

Frame Raster::to_frame() const {
    static_assert(sizeof(Rgba) == 4, "a pixel is its four bytes, in frame order");
    Frame f;
    f.width = w_;
    f.height = h_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(px_.data());
    f.rgba.assign(bytes, bytes + px_.size() * 4);
    f.mask.resize(px_.size());
    // The box is half-open and starts inside out, so any opaque pixel shrinks it to fit. Pixels at
    // (2, 1) and (4, 3) give left 2, top 1, right 5, bottom 4.
    int left = w_, top = h_, right = 0, bottom = 0;
    for (int j = 0; j < h_; ++j) {
        const Rgba* row = px_.data() + index(0, j);
        std::uint8_t* mask = f.mask.data() + index(0, j);
        int first = w_, last = -1;
        for (int i = 0; i < w_; ++i) {
            // Any alpha above 0 counts, so even faint pixels enter the mask and the box.
            const bool opaque = row[i].a > 0;
            mask[i] = opaque ? 1 : 0;
            if (opaque) {
                if (first == w_) first = i;
                last = i;
            }
        }
        if (last < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, j);
        bottom = j + 1;
    }
    // A fully clear frame fails this test and keeps the box that Frame starts with.
    if (right > left) {
        f.opaque_left = left;
        f.opaque_top = top;
        f.opaque_right = right;
        f.opaque_bottom = bottom;
    }
    return f;
}

Raster from_art(std::string_view art, const Palette& palette) {
    const auto rows = art_rows(art);
    std::size_t w = 0;
    // The longest row sets the width; shorter rows stay clear on their right.
    for (auto r : rows) w = std::max(w, r.size());
    Raster out(static_cast<int>(w), static_cast<int>(rows.size()));
    out.stamp(art, palette);
    return out;
}

Raster mirrored_art(std::string_view half, const Palette& palette) {
    std::string whole;
    for (std::string_view row : art_rows(half)) {
        whole.append(row);
        // "ab." becomes "ab..ba". Each row mirrors about its own end, so the rows of a half need
        // equal lengths to share one axis.
        whole.append(std::string(row.rbegin(), row.rend()));
        whole.push_back('\n');
    }
    return from_art(whole, palette);
}

Image make_image(std::string name, Raster&& frame, double xorigin, double yorigin, double playback) {
    std::vector<Raster> frames;
    // Moved in by push_back because a braced list would copy the pixels.
    frames.push_back(std::move(frame));
    return make_image(std::move(name), std::move(frames), xorigin, yorigin, playback);
}

Image make_image(std::string name, std::vector<Raster> frames, double xorigin, double yorigin, double playback) {
    // Must come before front() below, which needs at least one frame.
    if (frames.empty()) throw std::logic_error("image '" + name + "' has no frames");
    Image im;
    im.name = std::move(name);
    im.width = frames.front().width();
    im.height = frames.front().height();
    im.xorigin = xorigin;
    im.yorigin = yorigin;
    im.playback = playback;
    for (const Raster& r : frames) {
        if (r.width() != im.width || r.height() != im.height)
            throw std::logic_error("image '" + im.name + "' has frames of different sizes");
        im.frames.push_back(r.to_frame());
    }
    return im;
}

}  // namespace vl::art

#include "assets/fonts/faces.h"
#include "runtime/text.h"

namespace vl::art {

Raster upscale(const Raster& r, int k) {
    Raster out(r.width() * k, r.height() * k);
    if (k <= 0) return out;
    // Each source row widened once, then copied to its k rows.
    for (int j = 0; j < r.h_; ++j) {
        const Rgba* from = r.px_.data() + r.index(0, j);
        Rgba* to = out.px_.data() + out.index(0, j * k);
        for (int i = 0; i < r.w_; ++i)
            for (int t = 0; t < k; ++t) to[i * k + t] = from[i];
        // Starts at 1 because the widened row already sits in place as the first of its k rows.
        for (int t = 1; t < k; ++t) std::copy(to, to + out.w_, to + static_cast<std::ptrdiff_t>(t) * out.w_);
    }
    return out;
}

int write_text(Raster& r, std::string_view text, int x, int y, int k, Rgba c, bool medium) {
    const auto glyphs = parse_face(medium ? medium_face() : small_face());
    const int x0 = x;
    for (char32_t ch : to_u32(text)) {
        auto it = glyphs.find(ch);
        // A character the face lacks is skipped and takes no space.
        if (it == glyphs.end()) continue;
        const FaceGlyph& g = it->second;
        for (std::size_t j = 0; j < g.rows.size(); ++j)
            for (int i = 0; i < g.width; ++i)
                if (g.rows[j][static_cast<std::size_t>(i)] == '#')
                    r.fill_rect(x + i * k, y + static_cast<int>(j) * k, k, k, c);
        x += (g.width + 1) * k;
    }
    // Takes off the gap after the last glyph: two glyphs 5 wide at k = 2 advance x by 24 and
    // return 22.
    return x - x0 - k;
}

int text_width(std::string_view text, int k) {
    // An empty raster clips every pixel, so only the advance is worked out and the width agrees
    // with write_text(). It measures the small face only.
    Raster scratch;
    return write_text(scratch, text, 0, 0, k, clear);
}

}  // namespace vl::art
