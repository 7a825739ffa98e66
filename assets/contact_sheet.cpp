// The contact sheet: images laid out in rows on a dark checkerboard, each
// with its name, number, frame count, size, origin and playback rate, and
// its frames side by side (shrunk to fit when they are very large).
#include "assets/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/art/raster.h"
#include "runtime/numeric.h"
#include "runtime/png.h"
#include "runtime/text.h"

namespace vl {

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kMargin = 8;
constexpr int kMaxCell = 320;  // frames larger than this are shrunk

struct Placed {
    const Image* image;
    int x, y, scale_num, scale_den;  // frames drawn at scale_num / scale_den
    int frame_w, frame_h, width;     // on-sheet size of one frame and of the whole entry
};

std::string label_of(const Image& im) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %s x%d %dx%d o(%s,%s) p%s", im.number, im.name.c_str(), im.frame_count(),
                  im.width, im.height, num_to_text(im.xorigin).c_str(), num_to_text(im.yorigin).c_str(),
                  num_to_text(im.playback).c_str());
    return buf;
}

}  // namespace

int write_contact_sheet(const Assets& assets, const std::string& path) {
    constexpr int kLabel = 12;
    std::vector<Placed> placed;
    int x = kMargin, y = kMargin, row_h = 0;
    for (const Image& im : assets.images()) {
        int num = 1, den = 1;
        const int big = std::max(im.width, im.height);
        if (big > kMaxCell) den = (big + kMaxCell - 1) / kMaxCell;
        const int fw = std::max(1, im.width * num / den), fh = std::max(1, im.height * num / den);
        const int frames_w = im.frame_count() * (fw + 4) - 4;
        const int label_w = art::text_width(label_of(im), 1);
        const int w = std::min(kSheetWidth - 2 * kMargin, std::max(frames_w, label_w));
        // Frames that do not fit on one line wrap below each other.
        const int per_line = std::max(1, (kSheetWidth - 2 * kMargin + 4) / (fw + 4));
        const int lines = (im.frame_count() + per_line - 1) / per_line;
        const int h = kLabel + lines * (fh + 4);
        if (x + w > kSheetWidth - kMargin) {
            x = kMargin;
            y += row_h + 10;
            row_h = 0;
        }
        placed.push_back({&im, x, y, num, den, fw, fh, w});
        x += w + 16;
        row_h = std::max(row_h, h);
    }
    const int height = y + row_h + kMargin;

    art::Raster sheet(kSheetWidth, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < kSheetWidth; ++i)
            sheet.set(i, j, ((i / 8 + j / 8) % 2) ? art::rgb(52, 52, 60) : art::rgb(40, 40, 48));
    for (const Placed& p : placed) {
        const Image& im = *p.image;
        art::write_text(sheet, label_of(im), p.x, p.y, 1, art::rgb(255, 255, 160));
        const int per_line = std::max(1, (kSheetWidth - 2 * kMargin + 4) / (p.frame_w + 4));
        for (int f = 0; f < im.frame_count(); ++f) {
            const Frame& fr = im.frames[static_cast<std::size_t>(f)];
            const int fx = p.x + (f % per_line) * (p.frame_w + 4);
            const int fy = p.y + kLabel + (f / per_line) * (p.frame_h + 4);
            for (int j = 0; j < p.frame_h; ++j)
                for (int i = 0; i < p.frame_w; ++i) {
                    const int sx = i * p.scale_den / p.scale_num, sy = j * p.scale_den / p.scale_num;
                    const std::size_t k = static_cast<std::size_t>(sy * fr.width + sx) * 4;
                    sheet.blend(fx + i, fy + j, art::rgb(fr.rgba[k], fr.rgba[k + 1], fr.rgba[k + 2], fr.rgba[k + 3]));
                }
            // The origin, as a small magenta cross on the first frame.
            if (f == 0) {
                const int ox = fx + static_cast<int>(im.xorigin) * p.scale_num / p.scale_den;
                const int oy = fy + static_cast<int>(im.yorigin) * p.scale_num / p.scale_den;
                for (int d = -2; d <= 2; ++d) {
                    sheet.set(ox + d, oy, art::rgb(255, 0, 255));
                    sheet.set(ox, oy + d, art::rgb(255, 0, 255));
                }
            }
        }
    }

    PngImage png;
    png.width = kSheetWidth;
    png.height = height;
    png.channels = 3;
    png.pixels.reserve(static_cast<std::size_t>(kSheetWidth * height * 3));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < kSheetWidth; ++i) {
            const art::Rgba c = sheet.get(i, j);
            png.pixels.insert(png.pixels.end(), {c.r, c.g, c.b});
        }
    std::string error;
    if (!write_png(path, png, error)) {
        std::fprintf(stderr, "vorlumen: cannot write contact sheet: %s\n", printable(error).c_str());
        return 2;
    }
    return 0;
}

}  // namespace vl
