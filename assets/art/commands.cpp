// The command bar's buttons, the speech bubble, the status labels and the
// images of the attack: target board, glow, cursor, slash and marker.
#include "assets/art/art.h"
#include "assets/art/raster.h"

namespace vl::art {

namespace {

constexpr Rgba kPlain = rgb(255, 140, 40);
constexpr Rgba kLit = rgb(255, 240, 60);

// 110 x 42, origin on the bottom edge at the centre: the heart rests on the
// icon at the left (35 pixels left of the centre, 27 above the bottom).
Raster button(const char* word, Rgba c, int icon) {
    Raster b(110, 42);
    b.outline_rect(0, 0, 110, 42, c);
    b.outline_rect(1, 1, 108, 40, c);
    b.outline_rect(2, 2, 106, 38, c);
    // Icon centred on (20, 15).
    switch (icon) {
        case 0:  // a blade
            b.line(12, 23, 27, 8, c); b.line(13, 23, 28, 8, c); b.line(12, 22, 27, 7, c);
            b.fill_rect(10, 19, 6, 2, c); b.fill_rect(14, 17, 2, 6, c);
            break;
        case 1:  // a speech mark
            b.fill_ellipse(20, 13, 9, 7, c); b.fill_rect(14, 19, 4, 5, c);
            break;
        case 2:  // a pouch
            b.fill_ellipse(20, 17, 8, 7, c); b.fill_rect(16, 7, 8, 4, c);
            break;
        default:  // a cross
            b.fill_rect(18, 7, 4, 17, c); b.fill_rect(11, 12, 18, 4, c);
            break;
    }
    const int w = text_width(word, 2);
    write_text(b, word, 38 + (66 - w) / 2, 14, 2, c);
    return b;
}

}  // namespace

void add_commands(Assets& assets) {
    const char* words[4] = {"FIGHT", "ACT", "ITEM", "MERCY"};
    const char* names[4] = {"fight", "act", "item", "mecry"};
    for (int i = 0; i < 4; ++i)
        assets.add(make_image(names[i], {button(words[i], kPlain, i), button(words[i], kLit, i)}, 55, 42));

    // Speech bubble at (390, 50): white, rounded, its tail pointing left at
    // the boss; four lines of the boss's font fit from (430, 70).
    Raster bubble(262, 92);
    const Rgba white = rgb(255, 255, 255), edge = rgb(40, 30, 60);
    bubble.fill_rect(16, 0, 246, 92, white);
    for (int i = 0; i < 14; ++i) bubble.fill_rect(2 + i, 26 - i / 2, 1, 2 + i, white);
    bubble.outline(edge);
    assets.add(make_image("t_k", {bubble}, 14, 0));

    Raster hp(22, 9), kr(22, 9);
    write_text(hp, "HP", 0, 0, 1, white);
    write_text(kr, "KR", 0, 0, 1, white);
    assets.add(make_image("hp", {hp}, 0, 0));
    assets.add(make_image("kr", {kr}, 0, 0));

    // Target board at (320, 315): 560 x 116 with the strike zone in the middle.
    Raster board(560, 116), glow(560, 116);
    board.outline_rect(0, 0, 560, 116, white);
    board.outline_rect(1, 1, 558, 114, white);
    for (int x = 20; x < 540; x += 20) board.fill_rect(x, 10, 2, 96, rgb(90, 200, 120));
    board.fill_rect(272, 6, 16, 104, rgb(255, 255, 255));
    glow.fill_rect(0, 0, 560, 116, rgb(255, 255, 255));
    assets.add(make_image("gj", {board}, 280, 58));
    assets.add(make_image("gj_1", {glow}, 280, 58));

    Raster c0(14, 124), c1(14, 124);
    c0.fill_rect(0, 0, 14, 124, rgb(0, 0, 0));
    c0.fill_rect(3, 3, 8, 118, white);
    c1.fill_rect(0, 0, 14, 124, white);
    c1.fill_rect(3, 3, 8, 118, rgb(0, 0, 0));
    assets.add(make_image("gj_2", {c0, c1}, 7, 62));

    // Slash: a stroke that draws itself and fades, ten frames.
    std::vector<Raster> slash;
    for (int f = 0; f < 10; ++f) {
        Raster s(24, 100);
        const int top = f < 5 ? 0 : (f - 4) * 16;
        const int bottom = f < 5 ? 20 * (f + 1) : 100;
        const int w = f < 5 ? 8 : 8 - (f - 4);
        s.fill_rect(12 - w / 2, top, w, bottom - top, rgb(255, 60, 60));
        s.fill_rect(12 - w / 4, top, w / 2, bottom - top, white);
        slash.push_back(s);
    }
    assets.add(make_image("gj_3", slash, 12, 50, 0.4));

    Raster miss(80, 22);
    write_text(miss, "MISS", 4, 2, 2, rgb(200, 200, 210));
    assets.add(make_image("Empty", {miss}, 40, 11));
}

}  // namespace vl::art
