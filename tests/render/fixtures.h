// Small hand-made images and fonts for the renderer tests, pixel reads, and
// pictures written out as character art so a failure shows what was drawn.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/assets.h"
#include "runtime/canvas.h"
#include "runtime/entity.h"

namespace vl::test {

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Px&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

inline Px at(const Picture& p, int x, int y) {
    const auto* d = &p.rgba[(static_cast<std::size_t>(y) * Picture::kWidth + static_cast<std::size_t>(x)) * 4];
    return {d[0], d[1], d[2], d[3]};
}

using Palette = std::map<char, Px>;

// The colours the art and the dumps use.
inline const Palette& palette() {
    static const Palette p{
        {'.', {0, 0, 0, 0}},       {'k', {0, 0, 0, 255}},       {'w', {255, 255, 255, 255}},
        {'r', {255, 0, 0, 255}},   {'g', {0, 255, 0, 255}},     {'b', {0, 0, 255, 255}},
        {'y', {255, 255, 0, 255}}, {'m', {255, 0, 255, 255}},   {'c', {0, 255, 255, 255}},
        {'h', {255, 255, 255, 128}},  // half-transparent white
    };
    return p;
}

// One frame from character art: rows separated by '\n', one character a
// pixel, colours from palette().
inline Frame art_frame(std::string_view art) {
    std::vector<std::string_view> rows;
    for (std::size_t start = 0; start <= art.size();) {
        std::size_t end = art.find('\n', start);
        if (end == std::string_view::npos) end = art.size();
        if (end > start) rows.push_back(art.substr(start, end - start));
        start = end + 1;
    }
    Frame f;
    f.height = static_cast<int>(rows.size());
    f.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    f.rgba.assign(static_cast<std::size_t>(f.width * f.height * 4), 0);
    f.mask.assign(static_cast<std::size_t>(f.width * f.height), 0);
    f.opaque_left = f.width, f.opaque_top = f.height, f.opaque_right = 0, f.opaque_bottom = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Px c = palette().at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
            auto* d = &f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)];
            d[0] = static_cast<std::uint8_t>(c.r), d[1] = static_cast<std::uint8_t>(c.g);
            d[2] = static_cast<std::uint8_t>(c.b), d[3] = static_cast<std::uint8_t>(c.a);
            if (c.a > 0) {
                f.mask[static_cast<std::size_t>(y * f.width + x)] = 1;
                f.opaque_left = std::min(f.opaque_left, x), f.opaque_right = std::max(f.opaque_right, x + 1);
                f.opaque_top = std::min(f.opaque_top, y), f.opaque_bottom = std::max(f.opaque_bottom, y + 1);
            }
        }
    if (f.opaque_right <= f.opaque_left) f.opaque_left = f.opaque_top = f.opaque_right = f.opaque_bottom = 0;
    return f;
}

inline Image art_image(std::vector<std::string_view> frames, double xorigin = 0, double yorigin = 0) {
    Image im;
    im.name = "fixture";
    for (auto art : frames) im.frames.push_back(art_frame(art));
    im.width = im.frames.front().width;
    im.height = im.frames.front().height;
    im.xorigin = xorigin, im.yorigin = yorigin;
    return im;
}

// A solid w x h image of one colour.
inline Image solid_image(int w, int h, char colour, double xorigin = 0, double yorigin = 0) {
    std::string art;
    for (int y = 0; y < h; ++y) art += std::string(static_cast<std::size_t>(w), colour) + "\n";
    return art_image({art}, xorigin, yorigin);
}

// A font of block glyphs: 'A' is a 3 x 5 block advancing 4, 'i' a 1 x 5 bar
// advancing 2, the full-width comma U+FF0C a 2 x 2 block low in an advance
// of 8, and '?' a 3 x 5 outline advancing 4. Lines are 7 pixels apart. It has
// no glyph for U+200B.
inline Font block_font() {
    Font f;
    f.name = "blocks";
    f.line_height = 7;
    auto glyph = [](int w, int h, int xoff, int yoff, int adv, bool hollow = false) {
        Glyph g;
        g.width = w, g.height = h, g.xoffset = xoff, g.yoffset = yoff, g.advance = adv;
        g.coverage.assign(static_cast<std::size_t>(w * h), 255);
        if (hollow)
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) g.coverage[static_cast<std::size_t>(y * w + x)] = 0;
        return g;
    };
    f.glyphs[U'A'] = glyph(3, 5, 0, 1, 4);
    f.glyphs[U'i'] = glyph(1, 5, 0, 1, 2);
    f.glyphs[U'\uFF0C'] = glyph(2, 2, 3, 4, 8);
    f.glyphs[U'?'] = glyph(3, 5, 0, 1, 4, true);
    return f;
}

// A plain entity that shows an image, for comparing drawn pixels with the
// collision shape.
struct Probe : EntityOf<Probe> {
    static constexpr KindInfo info{"probe"};
};

// The colours of a region as character art, one row a line, named by the
// opaque colours of palette() (a colour it lacks shows as '?'; alpha is not
// shown).
inline std::string dump(const Picture& p, int x0, int y0, int w, int h) {
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Px c = at(p, x, y);
            char name = '?';
            for (const auto& [ch, col] : palette())
                if (col.a == 255 && col.r == c.r && col.g == c.g && col.b == c.b) name = ch;
            out += name;
        }
        out += '\n';
    }
    return out;
}

// The alpha of a region: '0' for 0, '1' for 255, '?' for anything between.
inline std::string dump_alpha(const Picture& p, int x0, int y0, int w, int h) {
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const int a = at(p, x, y).a;
            out += a == 0 ? '0' : a == 255 ? '1' : '?';
        }
        out += '\n';
    }
    return out;
}

// Compares a region with tests/render/reference/<name>.txt, pixel for pixel,
// as character art. With VORLUMEN_UPDATE_REFERENCES set the file is
// rewritten instead (review the diff before committing it).
inline void expect_reference(const Picture& p, int x0, int y0, int w, int h, const std::string& name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "reference" / (name + ".txt");
    const std::string actual = dump(p, x0, y0, w, h);
    if (std::getenv("VORLUMEN_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << actual;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing reference " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), actual) << "reference " << name << " differs; drawn:\n" << actual;
}

}  // namespace vl::test
