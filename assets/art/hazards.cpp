// The hazards: the bone, the bone wall and its warning marker, the blaster
// skull and its beam, the spear and its trail.
#include <cmath>

#include "assets/art/art.h"
#include "assets/art/raster.h"

namespace vl::art {

namespace {

constexpr Rgba kBoneWhite = rgb(255, 255, 255);
constexpr Rgba kBoneShade = rgb(200, 200, 206);

// A bone standing upright, w wide and h tall, knobs at both ends.
Raster bone_raster(int w, int h) {
    Raster r(w, h);
    const int shaft = w * 2 / 5, sx = (w - shaft) / 2;
    r.fill_rect(sx, 0, shaft, h, kBoneWhite);
    r.set(sx + shaft - 1, 0, kBoneWhite);
    for (int y = 4; y < h - 4; ++y) r.set(sx + shaft - 1, y, kBoneShade);
    const int knob = 4;
    for (int end = 0; end < 2; ++end) {
        const int y0 = end == 0 ? 0 : h - knob;
        // Two lobes side by side, squared off where they meet the shaft.
        r.fill_rect(1, y0, w / 2 - 1, knob, kBoneWhite);
        r.fill_rect(w / 2, y0, w / 2 - 1, knob, kBoneWhite);
        r.fill_rect(0, y0 + 1, w, knob - 2, kBoneWhite);
        r.set(w - 1, y0 + 1, kBoneShade);
        r.set(w - 1, y0 + 2, kBoneShade);
        const int notch = end == 0 ? y0 : y0 + knob - 1;
        r.set(w / 2 - 1, notch, clear);
        r.set(w / 2, notch, clear);
    }
    return r;
}

}  // namespace

void add_hazards(Assets& assets) {
    // A bone of length 1 is 30 pixels long; its length is its vertical scale.
    assets.add(make_image("bone", {bone_raster(10, 30)}, 5, 15));

    // The wall: a palisade of sixteen bones, 160 x 80, pointing up at rotation 0.
    Raster wall(160, 80);
    for (int i = 0; i < 16; ++i) wall.paste(bone_raster(10, 80), i * 10, 0);
    assets.add(make_image("bone_wall", {wall}, 80, 40));

    // The warning marker covers the wall's footprint: a bracketed frame with
    // hazard stripes, all one colour so the tint flashes it.
    Raster warn(160, 80);
    const Rgba w = rgb(255, 255, 255);
    warn.outline_rect(0, 0, 160, 80, w);
    warn.outline_rect(1, 1, 158, 78, w);
    for (int c = 0; c < 4; ++c) {
        const int x = c % 2 ? 160 - 16 : 0, y = c / 2 ? 80 - 6 : 0;
        warn.fill_rect(x, y, 16, 6, w);
        warn.fill_rect(c % 2 ? 160 - 6 : 0, c / 2 ? 80 - 16 : 0, 6, 16, w);
    }
    for (int y = 8; y < 72; ++y)
        for (int x = 8; x < 152; ++x)
            if (((x + y) / 6) % 4 == 0) warn.set(x, y, w);
    assets.add(make_image("Sprite24", {warn}, 80, 40));

    // Blaster: six frames opening the jaw; at playback 0.25 speed 4 steps one
    // frame per game frame (0, 1, 2, 3) and speed 2 half a frame (3, 3.5, 4,
    // 4.5, 5), so both pass exactly through the frames the blaster tests.
    std::vector<Raster> gb;
    for (int f = 0; f < 6; ++f) {
        Raster s(44, 52);
        const Rgba bone = rgb(240, 240, 244), shade = rgb(180, 180, 196), dark = rgb(20, 16, 32);
        const int open = f == 0 ? 0 : f == 1 ? 4 : 8 + (f % 2) * 2;
        s.fill_ellipse(22, 18, 20, 17, bone);
        s.fill_rect(8, 24, 28, 12, bone);
        // Jaw drops toward +y as it opens.
        s.fill_rect(10, 36 + open / 2, 24, 8, shade);
        s.fill_rect(12, 36, 20, open, dark);
        s.fill_ellipse(14, 20, 5, 5, dark);
        s.fill_ellipse(30, 20, 5, 5, dark);
        if (f >= 2) {
            const Rgba glow = f >= 3 ? rgb(120, 220, 255) : rgb(255, 255, 255);
            s.fill_rect(13, 19, 3, 3, glow);
            s.fill_rect(29, 19, 3, 3, glow);
        }
        s.outline(rgb(60, 56, 80));
        gb.push_back(s);
    }
    assets.add(make_image("gb", gb, 22, 26, 0.25));

    // The beam: a long strip reaching across the screen both ways from its
    // origin, white with a pale blue rim.
    Raster beam(40, 2700);
    beam.fill_rect(0, 0, 40, 2700, rgb(150, 220, 255));
    beam.fill_rect(4, 0, 32, 2700, rgb(210, 240, 255));
    beam.fill_rect(8, 0, 24, 2700, rgb(255, 255, 255));
    assets.add(make_image("light", {beam}, 20, 1350));

    // The spear points along +x.
    const Palette sp{{'#', rgb(120, 200, 255)}, {'w', rgb(255, 255, 255)}, {'d', rgb(40, 90, 170)}};
    const char* spear = R"(
.dd...................w.
ddd################wwwww
.dd.................www.)";
    Raster jt = upscale(from_art(spear, sp), 2);
    assets.add(make_image("jt", {jt}, 24, 3));
    const Palette ghost{{'#', rgb(120, 200, 255)}, {'w', rgb(120, 200, 255)}, {'d', rgb(120, 200, 255)}};
    assets.add(make_image("jt111", {upscale(from_art(spear, ghost), 2)}, 24, 3));
}

}  // namespace vl::art
