// The command bar's buttons, the speech bubble, the status labels and the
// images of the attack: target board, glow, cursor, slash and marker.
#include <array>
#include <cmath>

#include "assets/art/art.h"
#include "assets/art/palette.h"
#include "assets/art/raster.h"
#include "runtime/maths.h"

namespace vl::art {

namespace {

// Icons, 8 x 8 art pixels drawn 2 x 2: '#' the button's colour, 'o' its
// dark inner shade.
constexpr std::array<const char*, 4> kIcons{{
    // FIGHT: a blade
    R"(
......##
.....###
....###.
#..###..
.####...
..##....
.#.##...
#...#...)",
    // ACT: a speech balloon
    R"(
.######.
########
#o#o#o##
########
.######.
.##.....
##......
#.......)",
    // ITEM: a tied pouch
    R"(
..####..
...##...
.######.
###oo###
##o##o##
########
########
.######.)",
    // MERCY: a four-pointed spark
    R"(
...##...
...##...
..####..
########
########
..####..
...##...
...##...)",
}};

// 110 x 42, origin on the bottom edge at the centre: the heart rests on the
// icon at the left (35 pixels left of the centre, 27 above the bottom) and
// covers it while the button is lit.
Raster button(const char* word, int icon, bool lit) {
    using namespace pal;
    const Rgba c = lit ? lemon : amber;
    const Rgba shade = lit ? rgb(200, 170, 30) : amber_dark;
    Raster b(110, 42);
    b.fill_rect(2, 2, 106, 38, rgb(12, 6, 20));
    // A double frame with notched corners.
    b.outline_rect(0, 0, 110, 42, c);
    b.outline_rect(1, 1, 108, 40, c);
    b.outline_rect(4, 4, 102, 34, shade);
    for (auto [x, y] : {std::pair{0, 0}, {109, 0}, {0, 41}, {109, 41}}) b.set(x, y, clear);
    const Raster i = upscale(from_art(kIcons[static_cast<std::size_t>(icon)], {{'#', c}, {'o', rgb(12, 6, 20)}}), 2);
    b.paste(i, 12, 7);
    const int w = text_width(word, 2);
    const int x = 36 + (68 - w) / 2;
    write_text(b, word, x + 2, 15, 2, shade);  // drop shadow
    write_text(b, word, x, 13, 2, c);
    if (lit) {
        for (int px = 6; px < 104; ++px) b.set(px, 6, rgb(255, 255, 200));
    }
    return b;
}

}  // namespace

void add_commands(Assets& assets) {
    using namespace pal;
    const char* words[4] = {"FIGHT", "ACT", "ITEM", "MERCY"};
    const char* names[4] = {"fight", "act", "item", "mecry"};
    for (int i = 0; i < 4; ++i)
        assets.add(make_image(names[i], {button(words[i], i, false), button(words[i], i, true)}, 55, 42));

    // Speech bubble at (390, 50), its tail pointing left at the boss's face;
    // four lines of the boss's font fit from (430, 70).
    Raster bubble(262, 96);
    const int bx = 16, bw = 244, bh = 92;
    bubble.fill_rect(bx + 3, 0, bw - 6, bh, porcelain_shade);
    bubble.fill_rect(bx, 3, bw, bh - 6, porcelain_shade);
    bubble.fill_rect(bx + 1, 1, bw - 2, bh - 2, porcelain_shade);
    bubble.fill_rect(bx + 3, 0, bw - 6, bh - 3, white);
    bubble.fill_rect(bx, 3, bw, bh - 9, white);
    bubble.fill_rect(bx + 1, 1, bw - 2, bh - 5, white);
    bubble.fill_polygon({{2, 30}, {bx + 1.0, 18}, {bx + 1.0, 38}}, white);
    bubble.outline(ink);
    // A soft shadow under the bubble.
    for (int x = bx + 4; x < bx + bw - 2; ++x) bubble.set(x, bh + 1, rgb(0, 0, 0, 140));
    assets.add(make_image("t_k", {bubble}, 14, 0));

    // The status labels: the status bar's face in bold, beside the bar.
    for (const char* label : {"HP", "KR"}) {
        Raster r(18, 10);
        write_text(r, label, 0, 0, 1, white, true);
        write_text(r, label, 1, 0, 1, white, true);
        const std::string name = label[0] == 'H' ? "hp" : "kr";
        assets.add(make_image(name, {r}, 0, 0));
    }

    // Target board at (320, 315): a lens of rings, 560 x 116, brightest at
    // the strike line in the middle. Drawn on a 2 x 2 grid.
    Raster board(280, 58), glow(280, 58);
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 280; ++x) {
            const double dx = (x + 0.5 - 140) / 140, dy = (y + 0.5 - 29) / 29;
            const double lens = std::fabs(dy) + dx * dx;  // inside when < 1
            if (lens >= 1) continue;
            glow.set(x, y, rgb(200, 250, 255));
            const double ring = std::fabs(dx) * 10;
            const int k = static_cast<int>(ring);
            Rgba c = k % 2 ? rgb(18, 40, 52) : rgb(26, 70, 84);
            if (ring - k < 0.1 || lens > 0.9) c = rgb(120, 220, 210);
            // The strike zone: a gold band round a white line.
            if (std::fabs(dx) < 0.045) c = gold;
            if (std::fabs(dx) < 0.035) c = rgb(210, 56, 70);
            if (std::fabs(dx) < 0.008) c = white;
            board.set(x, y, c);
        }
    board.outline(white);
    glow.outline(white);
    assets.add(make_image("gj", {upscale(board, 2)}, 280, 58));
    assets.add(make_image("gj_1", {upscale(glow, 2)}, 280, 58));

    // The cursor: a bar that flickers between white and black.
    Raster c0(14, 124), c1(14, 124);
    c0.fill_rect(0, 0, 14, 124, black);
    c0.fill_rect(3, 3, 8, 118, white);
    c1.fill_rect(0, 0, 14, 124, white);
    c1.fill_rect(3, 3, 8, 118, black);
    assets.add(make_image("gj_2", {c0, c1}, 7, 62));

    // The slash: a crescent stroke that draws itself down and fades, ten
    // frames at 0.4 a game frame (it passes index 8 in its 21st frame).
    std::vector<Raster> slash;
    for (int f = 0; f < 10; ++f) {
        Raster s(12, 50);
        const double head = f < 5 ? 10.0 * (f + 1) : 50;
        const double tail = f < 5 ? 0 : 8.0 * (f - 4);
        const double thick = f < 5 ? 4.0 : 4.0 - 0.6 * (f - 4);
        for (int y = 0; y < 50; ++y) {
            if (y < tail || y >= head) continue;
            const double t = (y + 0.5) / 50;
            const double half = thick * vl::sin(t * 3.14159265);  // pointed at both ends
            const double cx = 5 + 2.5 * vl::sin(t * 3.14159265);  // curved
            for (int x = 0; x < 12; ++x) {
                const double d = std::fabs(x + 0.5 - cx);
                if (d <= half) s.set(x, y, d <= half * 0.45 ? white : rgb(255, 60, 60));
            }
        }
        slash.push_back(upscale(s, 2));
    }
    assets.add(make_image("gj_3", slash, 12, 50, 0.4));

    // The marker of a missed blow, at the top of the screen.
    Raster miss(70, 22);
    write_text(miss, "MISS", 4, 3, 2, rgb(214, 210, 230));
    miss.outline(ink);
    assets.add(make_image("Empty", {miss}, 35, 11));
}

}  // namespace vl::art
