// The boss Vass, in three stacked parts drawn at scale 0.7 (legs at y 200,
// body at y 119, face at y 80), and the two faint decorations behind it.
#include "assets/art/art.h"
#include "assets/art/raster.h"

namespace vl::art {

namespace {
constexpr Rgba kCoat = rgb(72, 40, 110);
constexpr Rgba kCoatDark = rgb(44, 22, 70);
constexpr Rgba kMask = rgb(236, 232, 240);
constexpr Rgba kInk = rgb(20, 12, 30);
constexpr Rgba kCrystal = rgb(120, 230, 255);
}  // namespace

void add_boss(Assets& assets) {
    // Legs: 80 x 112 image pixels, hip at the top, feet at the bottom; at
    // scale 0.7 from y 200 they span about 170 to 248.
    Raster legs(80, 112);
    legs.fill_rect(22, 0, 36, 20, kCoatDark);
    legs.fill_rect(24, 20, 12, 84, kCoat);
    legs.fill_rect(44, 20, 12, 84, kCoat);
    legs.fill_rect(16, 100, 22, 12, kInk);
    legs.fill_rect(42, 100, 22, 12, kInk);
    legs.outline(kInk);
    assets.add(make_image("s_let", {legs}, 40, 43));

    // Body: eight poses, 170 x 114; the shoulders meet the face and the
    // waist the legs.
    std::vector<Raster> body;
    for (int f = 0; f < 8; ++f) {
        Raster b(170, 114);
        b.fill_rect(55, 10, 60, 96, kCoat);
        b.fill_rect(75, 10, 20, 96, kCoatDark);
        const int lift = (f >= 4 && f <= 5) ? -30 : (f >= 6) ? 30 : 0;
        const int reach = (f == 2 || f == 3) ? 30 : 0;
        b.fill_rect(25 + reach, 20 + lift / 2, 30, 14, kCoat);
        b.fill_rect(115, 20 + lift / 2, 30 + reach / 2, 14, kCoat);
        b.fill_rect(15 + reach, 16 + lift, 12, 12, kMask);
        b.fill_rect(143 + reach / 2, 16 + lift, 12, 12, kMask);
        if (f == 1) b.fill_rect(60, 40, 50, 6, kCrystal);
        if (f % 2 == 1) b.fill_rect(80, 60, 10, 10, kCrystal);
        b.outline(kInk);
        body.push_back(b);
    }
    assets.add(make_image("s_body", body, 85, 27));

    // Face: thirteen expressions on one porcelain mask, 84 x 84.
    std::vector<Raster> face;
    for (int f = 0; f < 13; ++f) {
        Raster m(84, 84);
        m.fill_ellipse(42, 42, 34, 38, kMask);
        const int eye_h = (f == 7 || f == 8) ? 3 : (f == 6) ? 10 : 6;
        m.fill_rect(24, 32, 10, eye_h, kInk);
        m.fill_rect(50, 32, 10, eye_h, kInk);
        const int mouth_w = 8 + (f % 5) * 4;
        m.fill_rect(42 - mouth_w / 2, 58 + (f % 3), mouth_w, 3, kInk);
        if (f >= 9) m.fill_rect(56, 14, 4, 20, kCrystal);
        m.outline(kInk);
        face.push_back(m);
    }
    assets.add(make_image("s_face", face, 42, 42));

    // The eye behind the boss, drawn at scale 7 and alpha 0.2: open and shut.
    Raster open(24, 12), shut(24, 12);
    open.fill_ellipse(12, 6, 11, 5, rgb(255, 255, 255));
    open.fill_ellipse(12, 6, 4, 4, kInk);
    shut.fill_rect(1, 5, 22, 2, rgb(255, 255, 255));
    assets.add(make_image("eye", {open, shut}, 12, 6));

    // The faint face is the mask's expressions, larger and in white.
    std::vector<Raster> ghost;
    for (const Raster& m : face) ghost.push_back(upscale(m, 2));
    assets.add(make_image("face", ghost, 84, 84));
}

}  // namespace vl::art
