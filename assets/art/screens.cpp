// The screens and effects: title picture and decoration, the game-over
// picture, the background and its streaks, the black cover, the touch stick
// and the four plain movers.
#include <cmath>

#include "assets/art/art.h"
#include "assets/art/palette.h"
#include "assets/art/raster.h"
#include "runtime/maths.h"

namespace vl::art {

namespace {

// A value in [0, 1) that looks random but is the same on every build.
double hash01(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffffu) / 65536.0;
}

constexpr const char* kHeartArt = R"(
..####....####..
.##@@##..######.
.#@@####.####ss.
##@#############
################
################
###############s
.#############s.
..###########s..
...#########s...
....#######s....
.....#####s.....
......###s......
.......#s.......)";

// The title: the game's name in crystal letters hung on puppet strings, one
// of them cut, over a gold rule with the red heart. Drawn on a grid of 4 x 4
// image pixels, which the title's scale of 0.5 shows as 2 x 2.
Raster title_art() {
    using namespace pal;
    // 300 x 200 art pixels: from the top of the screen down to y 400.
    Raster art(300, 200);
    const char* name = "VORLUMEN";
    const int k = 4;  // art pixels per letter pixel
    const int w = text_width(name, k), x0 = (300 - w) / 2, y0 = 62;
    Raster letters(300, 200);
    write_text(letters, name, x0, y0, k, white);
    // The strings, from the top edge to the tops of four letters.
    for (int i : {0, 2, 5, 7}) {
        const int sx = x0 + i * 6 * k + 2 * k + 1;
        const int end = i == 5 ? 44 : y0;  // this one is cut and dangles
        for (int y = 0; y < end; ++y) art.set(sx, y, string);
        if (i == 5) art.set(sx - 1, end, string), art.set(sx + 1, end + 1, string);
    }
    // Letters: shadow, outline, then a gradient from white to deep crystal.
    Raster shadow(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (letters.get(x, y).a) shadow.set(x + 2, y + 3, coat_dark);
    art.paste(shadow, 0, 0);
    Raster body(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            if (!letters.get(x, y).a) continue;
            const double t = (y - y0) / (7.0 * k);
            Rgba c = t < 0.2 ? crystal_light : t < 0.55 ? crystal : t < 0.8 ? rgb(60, 170, 236) : crystal_deep;
            if (!letters.get(x, y - 1).a || !letters.get(x - 1, y).a) c = white;  // lit edge
            if (!letters.get(x, y + 1).a) c = rgb(24, 90, 170);
            body.set(x, y, c);
        }
    body.outline(ink);
    art.paste(body, 0, 0);
    // The gold rule and the heart.
    const int ry = 128;
    for (int x = 30; x < 270; ++x) {
        if (x > 132 && x < 168) continue;
        art.set(x, ry, gold);
        art.set(x, ry + 1, gold_dark);
    }
    for (int end : {30, 269}) {
        art.fill_polygon({{end - 3.0, ry + 0.5}, {end + 0.5, ry - 3.0}, {end + 4.0, ry + 0.5}, {end + 0.5, ry + 4.0}},
                         gold_light);
    }
    art.paste(from_art(kHeartArt, {{'#', heart_red}, {'@', rgb(255, 150, 150)}, {'s', blood}}), 142, ry - 7);
    return art;
}

}  // namespace

void add_screens(Assets& assets) {
    using namespace pal;

    assets.add(make_image("bt_start", {upscale(title_art(), 4)}, 600, 400));

    // Title decoration, pulsing faintly behind the title: rings of points
    // around the middle of the screen and drifting crystal shards.
    Raster deco(320, 240);
    for (int ring = 0; ring < 3; ++ring) {
        const double r = 70 + ring * 34;
        const int n = 48 + ring * 24;
        for (int i = 0; i < n; ++i) {
            const double a = 6.2831853 * i / n;
            deco.set(static_cast<int>(160 + r * vl::cos(a)), static_cast<int>(120 + r * 0.75 * vl::sin(a)),
                     ring == 1 ? crystal : string);
        }
    }
    for (int i = 0; i < 26; ++i) {
        const double x = hash01(i, 1) * 320, y = hash01(i, 2) * 240, s = 1.5 + hash01(i, 3) * 3;
        deco.fill_polygon({{x, y - s * 1.6}, {x + s, y}, {x, y + s * 1.6}, {x - s, y}},
                          i % 3 ? crystal_deep : crystal);
        deco.set(static_cast<int>(x), static_cast<int>(y - s), crystal_light);
    }
    assets.add(make_image("jb_start", {upscale(deco, 2)}, 320, 240));

    // Game-over picture: dark red cracks running out from the middle, where
    // the heart broke, under a red vignette.
    Raster back(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double dx = (x - 160) / 160.0, dy = (y - 120) / 120.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 0.55) back.set(x, y, rgb(110, 0, 24, static_cast<int>(std::fmin(1.0, (d - 0.55) * 1.4) * 170)));
        }
    for (int i = 0; i < 9; ++i) {
        double a = 6.2831853 * (i + hash01(i, 7) * 0.6) / 9, x = 160, y = 120;
        const double len = 60 + hash01(i, 8) * 90;
        for (double t = 12; t < len; t += 1) {
            a += (hash01(i, static_cast<int>(t)) - 0.5) * 0.18;
            x += vl::cos(a);
            y += vl::sin(a);
            back.set(static_cast<int>(x), static_cast<int>(y), rgb(150, 10, 30, 200));
        }
    }
    assets.add(make_image("die_back", {upscale(back, 2)}, 320, 240));

    // Background: curtains of light at the sides, white so that its tint
    // colours them, clear over the fight and the command bar. Two crisp
    // levels of alpha, in an ordered dither.
    Raster bj(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double side = std::fabs(x + 0.5 - 160) / 160;  // 0 middle, 1 edge
            if (side <= 0.6 || (x / 3) % 4 == 0) continue;
            double a = (side - 0.6) / 0.4 * (0.55 + 0.45 * hash01(x / 3, 0));
            a *= std::fmin(1.0, (236 - y) / 40.0);  // fading out above the buttons
            const double threshold = ((x % 2) * 2 + (y % 2) * 3) % 4 / 4.0;
            if (a > threshold) bj.set(x, y, rgb(255, 255, 255, a > 0.6 ? 150 : 90));
        }
    assets.add(make_image("bj", {upscale(bj, 2)}, 320, 240));

    // Streak: falling light, brightest at its leading (lower) end; drawn at
    // 0.1 x 2, so about 3 x 80 on screen.
    Raster streak(30, 40);
    for (int y = 0; y < 40; ++y) streak.fill_rect(0, y, 30, 1, rgb(255, 255, 255, 40 + y * 5));
    assets.add(make_image("Sprite38", {streak}, 15, 20));

    // The touch stick: a ring with four arrows and its knob.
    Raster stick(64, 64);
    stick.fill_ellipse(32, 32, 31, 31, white);
    stick.fill_ellipse(32, 32, 28, 28, clear);
    stick.fill_ellipse(32, 32, 9, 9, white);
    stick.fill_polygon({{32, 6}, {38, 13}, {26, 13}}, white);
    stick.fill_polygon({{32, 58}, {38, 51}, {26, 51}}, white);
    stick.fill_polygon({{6, 32}, {13, 38}, {13, 26}}, white);
    stick.fill_polygon({{58, 32}, {51, 38}, {51, 26}}, white);
    assets.add(make_image("key", {stick}, 32, 32));

    Raster cover(16, 16);
    cover.fill_rect(0, 0, 16, 16, black);
    assets.add(make_image("black", {cover}, 8, 8));

    // The plain movers: a spark, an ember, a small round dog, a black sheet.
    const Palette spark{{'#', crystal_light}, {'c', crystal}, {'w', white}};
    assets.add(make_image("lizi", {from_art(R"(
...c...
..c#c..
.c#w#c.
c#www#c
.c#w#c.
..c#c..
...c...)", spark)}, 3.5, 3.5));
    const Palette glow{{'#', amber}, {'e', pal::ember}, {'w', lemon}};
    assets.add(make_image("e", {from_art(R"(
..e..
.e#e.
e#w#e
.e#e.
..e..)", glow)}, 2.5, 2.5));
    Raster dog(64, 64);
    dog.fill_polygon({{10, 4}, {24, 18}, {8, 26}}, rgb(214, 160, 90));
    dog.fill_polygon({{54, 4}, {40, 18}, {56, 26}}, rgb(214, 160, 90));
    dog.fill_ellipse(32, 36, 26, 24, rgb(226, 176, 104));
    dog.fill_ellipse(32, 44, 16, 14, rgb(250, 236, 210));
    dog.fill_rect(20, 30, 5, 5, ink);
    dog.fill_rect(39, 30, 5, 5, ink);
    dog.fill_ellipse(32, 40, 4, 3, ink);
    dog.outline(ink);
    assets.add(make_image("cheems", {dog}, 32, 32));
    Raster sheet(1, 1);
    sheet.set(0, 0, black);
    assets.add(make_image("bb", {sheet}, 0, 0));
}

}  // namespace vl::art
