// The hazards: the bone, the bone wall and its warning marker, the blaster
// skull and its beam, the spear and its trail.
#include <array>
#include <cmath>

#include "assets/art/art.h"
#include "assets/art/palette.h"
#include "assets/art/raster.h"

namespace vl::art {

namespace {

constexpr Rgba kBoneWhite = pal::white;
constexpr Rgba kBoneShade = pal::bone_shade;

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

// The skull's left half (mirrored), 11 x 18 art pixels down to its upper
// teeth; 'g' is the eye's glow.
constexpr const char* kSkullTop = R"(
.oo........
o#do.......
o#do...oooo
.o#do.o####
.o##oo#####
..o########
.o#########
o##########
o#kkk######
o#kkggk####
o##kkggk###
.o##kkkk###
.o#########
..os#####k#
...os####k#
....os#####
.....os####
.....otktkt)";

constexpr const char* kSkullJaw = R"(
.....otktkt
.....os####
......os###
.......oooo)";

Raster skull_frame(int f) {
    using namespace pal;
    constexpr std::array<int, 6> kOpen{0, 2, 4, 5, 5, 5};
    const int open = kOpen[static_cast<std::size_t>(f)];
    const Rgba eye = f == 0 ? night : f == 1 ? crystal_deep : (f % 2 ? crystal_light : white);
    const Rgba glow = f < 2 ? night : (f % 2 ? crystal_light : white);
    const Palette p{{'o', ink},       {'#', white}, {'s', bone_shade}, {'d', rgb(150, 146, 172)},
                    {'k', night},     {'g', eye},   {'t', white},      {'m', glow}};
    Raster r(22, 28);
    r.paste(mirrored_art(kSkullTop, p), 0, 0);
    for (int i = 0; i < open; ++i) {
        // The open mouth: dark at the sides, glowing in the middle once it fires.
        r.paste(mirrored_art(i == 0 ? ".....okkkkk" : ".....okmmmm", p), 0, 18 + i);
    }
    r.paste(mirrored_art(kSkullJaw, p), 0, 18 + open);
    return r;
}

}  // namespace

void add_hazards(Assets& assets) {
    // A bone of length 1 is 30 pixels long; its length is its vertical scale.
    assets.add(make_image("bone", {bone_raster(10, 30)}, 5, 15));

    // The wall: a palisade of eighteen bones, 180 x 80, pointing up at rotation 0.
    // It is wider than the 140-pixel box and nearly as wide as the 200-pixel
    // one, so a wall rising through the floor leaves no corner to hide in.
    // Each bone is outlined in ink so the bones read apart when the wall turns.
    constexpr int kPosts = 18, kWallW = kPosts * 10, kWallH = 80;
    Raster wall(kWallW, kWallH);
    Raster post(10, kWallH);
    post.paste(bone_raster(8, kWallH - 2), 1, 1);
    post.outline(pal::ink);
    for (int i = 0; i < kPosts; ++i) wall.paste(post, i * 10, 0);
    assets.add(make_image("bone_wall", {wall}, kWallW / 2, kWallH / 2));

    // The warning marker covers the wall's footprint: a bracketed frame with
    // hazard stripes, all one colour so the tint flashes it.
    Raster warn(kWallW, kWallH);
    const Rgba w = rgb(255, 255, 255);
    warn.outline_rect(0, 0, kWallW, kWallH, w);
    warn.outline_rect(1, 1, kWallW - 2, kWallH - 2, w);
    for (int c = 0; c < 4; ++c) {
        const int x = c % 2 ? kWallW - 16 : 0, y = c / 2 ? kWallH - 6 : 0;
        warn.fill_rect(x, y, 16, 6, w);
        warn.fill_rect(c % 2 ? kWallW - 6 : 0, c / 2 ? kWallH - 16 : 0, 6, 16, w);
    }
    for (int y = 8; y < kWallH - 8; ++y)
        for (int x = 8; x < kWallW - 8; ++x)
            if (((x + y) / 6) % 4 == 0) warn.set(x, y, w);
    assets.add(make_image("Sprite24", {warn}, kWallW / 2, kWallH / 2));

    // Blaster: a horned skull whose jaw drops open toward +y. Six frames; at
    // playback 0.25 speed 4 steps one frame per game frame (0, 1, 2, 3) and
    // speed 2 half a frame (3, 3.5, 4, 4.5, 5), so both land exactly on the
    // frames the blaster tests.
    std::vector<Raster> gb;
    for (int f = 0; f < 6; ++f) gb.push_back(upscale(skull_frame(f), 2));
    assets.add(make_image("gb", gb, 22, 28, 0.25));

    // The beam: a long strip reaching across the screen both ways from its
    // origin, white with a pale blue rim.
    Raster beam(40, 2700);
    beam.fill_rect(0, 0, 40, 2700, rgb(150, 220, 255));
    beam.fill_rect(4, 0, 32, 2700, rgb(210, 240, 255));
    beam.fill_rect(8, 0, 24, 2700, rgb(255, 255, 255));
    assets.add(make_image("light", {beam}, 20, 1350));

    // The spear: a crystal-headed javelin pointing along +x, drawn on a 2 x 2
    // grid so that at its scale of 1.5 every art pixel is 3 x 3 on screen.
    const char* spear = R"(
dd..................c...
.dd...............ccwc..
ddd##################wwc
.dd...............ccwc..
dd..................c...)";
    const Palette sp{{'d', pal::crystal_deep}, {'#', pal::gold}, {'c', pal::crystal}, {'w', pal::crystal_light}};
    assets.add(make_image("jt", {upscale(from_art(spear, sp), 2)}, 24, 5));
    // Its trail: the same outline in one pale colour, which fades.
    const Palette ghost{{'d', pal::crystal}, {'#', pal::crystal}, {'c', pal::crystal}, {'w', pal::crystal}};
    assets.add(make_image("jt111", {upscale(from_art(spear, ghost), 2)}, 24, 5));
}

}  // namespace vl::art
