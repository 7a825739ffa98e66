// The screens and effects: title picture and decoration, the game-over
// picture, the background and its streaks, the black cover, the touch stick
// and the four plain movers.
#include <cmath>

#include "assets/art/art.h"
#include "assets/art/raster.h"

namespace vl::art {

void add_screens(Assets& assets) {
    const Rgba white = rgb(255, 255, 255);

    // Title picture, drawn at (320, 200) at scale 0.5: the name in letters
    // of 4 x 4 image pixels (2 x 2 on screen).
    Raster title(1000, 240);
    const int w = text_width("VORLUMEN", 12);
    write_text(title, "VORLUMEN", (1000 - w) / 2, 60, 12, white);
    assets.add(make_image("bt_start", {title}, 500, 120));

    // Title decoration: a faint frame of stars over the whole screen.
    Raster deco(640, 480);
    for (int i = 0; i < 90; ++i) {
        const int x = (i * 173) % 640, y = (i * 97 + i * i * 7) % 480;
        deco.set(x, y, white);
        if (i % 5 == 0) { deco.set(x - 1, y, white); deco.set(x + 1, y, white); deco.set(x, y - 1, white); deco.set(x, y + 1, white); }
    }
    assets.add(make_image("jb_start", {deco}, 320, 240));

    // Game-over picture: a dim red glow that pulses in and out.
    Raster glow(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double dx = (x - 320) / 320.0, dy = (y - 240) / 240.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 0.6) glow.set(x, y, rgb(120, 0, 20, static_cast<int>(std::fmin(1.0, (d - 0.6) * 1.5) * 160)));
        }
    assets.add(make_image("die_back", {glow}, 320, 240));

    // Background: bands of light rising from the floor, white so the tint
    // colours them, clear in the middle where the fight is.
    Raster bj(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double edge = std::fabs(x - 320) / 320.0;
            if (edge > 0.7 && ((x / 8) % 3 == 0)) bj.set(x, y, rgb(255, 255, 255, static_cast<int>((edge - 0.7) * 400)));
        }
    assets.add(make_image("bj", {bj}, 320, 240));

    // Streak: drawn at 0.1 x 2, so 4 x 80 on screen.
    Raster streak(30, 40);
    for (int y = 0; y < 40; ++y) streak.fill_rect(0, y, 30, 1, rgb(255, 255, 255, 60 + y * 4));
    assets.add(make_image("Sprite38", {streak}, 15, 20));

    Raster stick(64, 64);
    stick.fill_ellipse(32, 32, 31, 31, white);
    stick.fill_ellipse(32, 32, 27, 27, clear);
    stick.fill_ellipse(32, 32, 10, 10, white);
    assets.add(make_image("key", {stick}, 32, 32));

    Raster black(16, 16);
    black.fill_rect(0, 0, 16, 16, rgb(0, 0, 0));
    assets.add(make_image("black", {black}, 8, 8));

    Raster lizi(6, 6);
    lizi.fill_ellipse(3, 3, 3, 3, rgb(255, 230, 150));
    assets.add(make_image("lizi", {lizi}, 3, 3));

    Raster e(8, 8);
    e.fill_ellipse(4, 4, 4, 4, rgb(180, 120, 255));
    assets.add(make_image("e", {e}, 4, 4));

    Raster cheems(64, 64);
    cheems.fill_ellipse(32, 34, 28, 26, rgb(230, 190, 120));
    cheems.fill_ellipse(22, 30, 4, 4, rgb(20, 12, 30));
    cheems.fill_ellipse(42, 30, 4, 4, rgb(20, 12, 30));
    assets.add(make_image("cheems", {cheems}, 32, 32));

    Raster bb(1, 1);
    bb.set(0, 0, rgb(0, 0, 0));
    assets.add(make_image("bb", {bb}, 0, 0));
}

}  // namespace vl::art
