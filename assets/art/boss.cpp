// The boss Vass, a marionette mage who cut its own strings, in three stacked
// parts drawn at scale 0.7: legs at y 200, body at y 119, face at y 80. The
// parts are drawn on a grid of 3 x 3 image pixels (about 2 screen pixels at
// that scale), like the rest of the game's art, and the decorations behind.
#include <array>

#include "assets/art/art.h"
#include "assets/art/palette.h"
#include "assets/art/raster.h"

namespace vl::art {

namespace {

constexpr int kGrid = 3;  // image pixels per art pixel

// --- Face: a porcelain mask in a pointed hood, 28 x 28 art pixels ---------

enum class Eyes { open, wide, shut, wince, side, angry, glow, hollow, cracked };
enum class Mouth { line, smile, grin, shout, o, frown, stitch, none };

// Puts a left-eye feature and its mirror image on the right (x -> 27 - x).
void both(Raster& r, int x, int y, Rgba c) {
    r.set(x, y, c);
    r.set(27 - x, y, c);
}

void draw_eyes(Raster& r, Eyes e) {
    using namespace pal;
    switch (e) {
        case Eyes::open:
            for (int x = 9; x <= 11; ++x) both(r, x, 14, ink), both(r, x, 15, ink);
            both(r, 10, 15, crystal);
            break;
        case Eyes::wide:
            for (int x = 9; x <= 11; ++x)
                for (int y = 13; y <= 15; ++y) both(r, x, y, ink);
            both(r, 10, 14, crystal_light);
            break;
        case Eyes::shut:  // content: upturned arcs
            both(r, 9, 15, ink), both(r, 10, 14, ink), both(r, 11, 15, ink);
            break;
        case Eyes::wince:  // squeezed: > <
            both(r, 9, 13, ink), both(r, 10, 14, ink), both(r, 11, 14, ink), both(r, 9, 15, ink);
            break;
        case Eyes::side:  // glancing to its right, away from the blow
            for (int x = 9; x <= 11; ++x) both(r, x, 14, ink), both(r, x, 15, ink);
            r.set(9, 15, crystal), r.set(16, 15, crystal);
            break;
        case Eyes::angry:
            for (int x = 9; x <= 11; ++x) both(r, x, 15, ink);
            both(r, 9, 14, ink), both(r, 10, 14, ink), both(r, 11, 14, ink);
            both(r, 10, 15, ember);
            both(r, 8, 12, ink), both(r, 9, 12, ink), both(r, 10, 13, ink), both(r, 11, 13, ink);
            break;
        case Eyes::glow:
            for (int x = 9; x <= 11; ++x) both(r, x, 14, ink), both(r, x, 15, ink);
            both(r, 10, 14, crystal_light), both(r, 10, 15, crystal), both(r, 11, 15, crystal);
            both(r, 10, 16, crystal_deep), both(r, 10, 17, crystal_deep);  // light runs down like tears
            break;
        case Eyes::hollow:
            for (int y = 13; y <= 16; ++y) both(r, 10, y, ink), both(r, 11, y, ink);
            break;
        case Eyes::cracked:
            for (int y = 13; y <= 16; ++y) r.set(10, y, ink), r.set(11, y, ink);
            for (int x = 16; x <= 18; ++x) r.set(x, 14, ink), r.set(x, 15, ink);
            r.set(17, 14, crystal_light), r.set(17, 15, crystal);
            break;
    }
}

void draw_mouth(Raster& r, Mouth m) {
    using namespace pal;
    switch (m) {
        case Mouth::line:
            for (int x = 12; x <= 15; ++x) r.set(x, 21, ink);
            break;
        case Mouth::smile:
            r.set(11, 20, ink), r.set(16, 20, ink);
            for (int x = 12; x <= 15; ++x) r.set(x, 21, ink);
            break;
        case Mouth::grin:
            for (int x = 11; x <= 16; ++x) r.set(x, 20, ink), r.set(x, 22, ink);
            r.set(10, 19, ink), r.set(17, 19, ink), r.set(11, 21, ink), r.set(16, 21, ink);
            for (int x = 12; x <= 15; ++x) r.set(x, 21, x % 2 ? porcelain_shade : ink);
            break;
        case Mouth::shout:
            for (int x = 12; x <= 15; ++x)
                for (int y = 20; y <= 23; ++y) r.set(x, y, ink);
            r.set(13, 22, blood), r.set(14, 22, blood), r.set(13, 23, blood), r.set(14, 23, blood);
            break;
        case Mouth::o:
            r.set(13, 20, ink), r.set(14, 20, ink), r.set(13, 21, ink), r.set(14, 21, ink);
            break;
        case Mouth::frown:
            r.set(11, 22, ink), r.set(16, 22, ink);
            for (int x = 12; x <= 15; ++x) r.set(x, 21, ink);
            break;
        case Mouth::stitch:  // the painted seam of a puppet's mouth
            for (int x = 10; x <= 17; ++x) r.set(x, 21, ink);
            for (int x = 11; x <= 16; x += 2) r.set(x, 20, ink), r.set(x, 22, ink);
            break;
        case Mouth::none:
            break;
    }
}

Raster face_frame(Eyes eyes, Mouth mouth, bool bright_gem) {
    using namespace pal;
    Raster r(28, 28);
    // The hood, lit from the upper left.
    r.fill_polygon({{14, 0}, {23, 10}, {5, 10}}, coat_dark);
    r.fill_ellipse(14, 16, 12.5, 11.5, coat_dark);
    r.fill_polygon({{14, 1}, {21, 10}, {6, 10}}, coat);
    r.fill_ellipse(13.2, 15.5, 11.3, 10.8, coat);
    r.fill_ellipse(12.2, 14.5, 8.5, 8.5, coat_light);
    r.fill_ellipse(14, 16.8, 9.8, 10.6, night);
    // The mask.
    r.fill_ellipse(14, 16.5, 8, 9.6, porcelain_shade);
    r.fill_ellipse(13.4, 15.9, 7.4, 9.0, porcelain);
    // Cheek paint: a thin diamond under each eye.
    both(r, 8, 18, porcelain_shade);
    // The crystal set in the hood above the mask.
    const Rgba hi = bright_gem ? white : crystal_light, mid = bright_gem ? crystal_light : crystal;
    r.set(13, 3, hi), r.set(14, 3, mid);
    r.set(12, 4, mid), r.set(13, 4, hi), r.set(14, 4, mid), r.set(15, 4, crystal_deep);
    r.set(12, 5, crystal), r.set(13, 5, mid), r.set(14, 5, crystal), r.set(15, 5, crystal_deep);
    r.set(13, 6, crystal), r.set(14, 6, crystal_deep);
    draw_eyes(r, eyes);
    draw_mouth(r, mouth);
    if (eyes == Eyes::cracked) {
        // A crack from the brow down across the cheek.
        const std::array<std::pair<int, int>, 10> crack{
            {{14, 7}, {14, 8}, {13, 9}, {13, 10}, {14, 11}, {15, 12}, {15, 13}, {14, 17}, {15, 18}, {16, 19}}};
        for (auto [x, y] : crack) r.set(x, y, ink);
        r.set(15, 8, porcelain_dark), r.set(14, 12, porcelain_dark), r.set(16, 18, porcelain_dark);
    }
    r.outline(ink);
    return r;
}

// The giant mask behind the figure: the face's features on a bare mask, each
// feature pixel doubled, 56 x 64 art pixels.
Raster ghost_mask(Eyes eyes, Mouth mouth) {
    using namespace pal;
    Raster small(28, 28);
    draw_eyes(small, eyes);
    draw_mouth(small, mouth);
    Raster r(56, 64);
    r.fill_ellipse(28, 32, 24, 30, porcelain_shade);
    r.fill_ellipse(27, 31, 22.5, 28.5, porcelain);
    const Raster features = upscale(small, 2);
    r.paste(features, 0, 2);
    if (eyes == Eyes::cracked) {
        double x = 30, y = 3;
        for (int i = 0; i < 40; ++i) {
            x += (i % 7 < 3) ? 0.6 : -0.3;
            y += 1.2;
            r.set(static_cast<int>(x), static_cast<int>(y), ink);
        }
    }
    r.outline(ink);
    return r;
}

// --- Body: coat, chest crystal, the cut strings and the arms, 64 x 56 ------

struct Pose {
    double lex, ley, lhx, lhy;  // left elbow and hand (art pixels)
    double rex, rey, rhx, rhy;  // right elbow and hand
    bool flash;                 // the chest crystal flares
};

// The shoulders are at (21, 21) and (43, 21); the collar at row 18.
constexpr std::array<Pose, 8> kPoses{{
    {17, 31, 17, 41, 47, 31, 47, 41, false},  // 0 rest
    {13, 22, 6, 14, 51, 22, 58, 14, true},    // 1 struck, flung back
    {17, 31, 17, 41, 52, 14, 54, 4, false},   // 2 sweep: the right hand raised
    {17, 31, 19, 40, 54, 22, 62, 25, true},   // 3 sweep: flung out to the right
    {13, 26, 9, 16, 51, 26, 55, 16, false},   // 4 raising both arms
    {13, 15, 11, 5, 51, 15, 53, 5, true},     // 5 arms high
    {12, 13, 13, 3, 52, 13, 51, 3, false},    // 6 arms up, ready to strike down
    {12, 34, 8, 46, 52, 34, 56, 46, true},    // 7 struck down
}};

void arm(Raster& r, double sx, double sy, double ex, double ey, double hx, double hy) {
    using namespace pal;
    r.thick_line(sx, sy, ex, ey, 2.6, coat_dark);
    r.thick_line(ex, ey, hx, hy, 2.3, coat_dark);
    r.thick_line(sx - 0.5, sy - 0.5, ex - 0.5, ey - 0.5, 1.6, coat);
    r.thick_line(ex - 0.5, ey - 0.5, hx - 0.5, hy - 0.5, 1.4, coat);
    // A gold cuff and a jointed porcelain hand.
    const double cx = ex + (hx - ex) * 0.72, cy = ey + (hy - ey) * 0.72;
    r.fill_ellipse(cx, cy, 2.2, 2.2, gold);
    r.fill_ellipse(hx, hy, 2.3, 2.3, porcelain_shade);
    r.fill_ellipse(hx - 0.4, hy - 0.4, 1.7, 1.7, porcelain);
    // The elbow's ball joint shows through the sleeve.
    r.set(static_cast<int>(ex), static_cast<int>(ey), porcelain_shade);
}

Raster body_frame(const Pose& p) {
    using namespace pal;
    Raster r(64, 56);
    // The cut strings that once held it, hanging from the shoulders.
    for (int y = 2; y < 18; y += 1)
        if (y % 4 != 3) r.set(23, y, string), r.set(40, y, string);
    // The coat, flaring to the hem.
    r.fill_polygon({{22, 18}, {42, 18}, {47, 26}, {49, 56}, {15, 56}, {17, 26}}, coat_dark);
    r.fill_polygon({{23, 18}, {36, 18}, {40, 26}, {41, 56}, {17, 56}, {19, 26}}, coat);
    r.fill_polygon({{24, 19}, {29, 19}, {26, 30}, {22, 56}, {18, 56}, {20, 28}}, coat_light);
    // Gold collar, front seam and hem.
    for (int x = 24; x <= 39; ++x) r.set(x, 18, gold);
    for (int x = 26; x <= 37; ++x) r.set(x, 19, gold_dark);
    r.fill_polygon({{28, 19}, {36, 19}, {32, 26}}, night);
    for (int y = 27; y < 56; ++y) r.set(32, y, y % 5 == 0 ? gold_light : gold_dark);
    for (int x = 15; x < 50; ++x) r.set(x, 55, gold), r.set(x, 54, (x % 3) ? coat_dark : gold_dark);
    // The chest crystal, bright when the boss strains.
    const Rgba hi = p.flash ? white : crystal_light, mid = p.flash ? crystal_light : crystal;
    r.set(31, 27, hi), r.set(32, 27, mid);
    r.set(30, 28, mid), r.set(31, 28, hi), r.set(32, 28, mid), r.set(33, 28, crystal_deep);
    r.set(30, 29, crystal), r.set(31, 29, mid), r.set(32, 29, crystal), r.set(33, 29, crystal_deep);
    r.set(31, 30, crystal), r.set(32, 30, crystal_deep);
    if (p.flash) {
        for (auto [x, y] : {std::pair{28, 28}, {35, 29}, {31, 25}, {32, 32}}) r.set(x, y, crystal_light);
    }
    // Shoulder pads.
    r.fill_ellipse(21, 21, 3.4, 3, coat_dark);
    r.fill_ellipse(43, 21, 3.4, 3, coat_dark);
    r.fill_ellipse(20.5, 20.5, 2.4, 2, coat_light);
    r.fill_ellipse(42.5, 20.5, 2.4, 2, coat);
    // The arms on their own layer, outlined, so they read against the coat.
    Raster arms(64, 56);
    arm(arms, 21, 21, p.lex, p.ley, p.lhx, p.lhy);
    arm(arms, 43, 21, p.rex, p.rey, p.rhx, p.rhy);
    arms.outline(ink);
    r.paste(arms, 0, 0);
    r.outline(ink);
    return r;
}

// --- Legs: thin jointed legs under the coat's tails, 22 x 38 ---------------

Raster legs_frame() {
    using namespace pal;
    Raster r(22, 38);
    // The coat's inner lining shows between the tails.
    r.fill_rect(5, 0, 12, 8, night);
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 6 : 12;
        r.fill_rect(x, 2, 4, 30, coat_dark);
        r.fill_rect(x, 2, 2, 30, coat);
        // Knee joint.
        r.fill_ellipse(x + 2, 18, 2.4, 2.2, porcelain_shade);
        r.fill_ellipse(x + 1.6, 17.6, 1.6, 1.4, porcelain);
        // Pointed shoes, toes turned out.
        const int toe = side == 0 ? -4 : 4;
        r.fill_polygon({{x - 0.5, 31}, {x + 4.5, 31}, {x + 4.5 + (toe > 0 ? toe : 0), 36},
                        {x - 0.5 + (toe < 0 ? toe : 0), 36}},
                       night);
        r.fill_rect(x, 31, 4, 1, gold);
    }
    r.outline(ink);
    return r;
}

}  // namespace

void add_boss(Assets& assets) {
    // Legs: hip at the top. Art row 0 stands at y 168.5 and the soles at 248.
    assets.add(make_image("s_let", {upscale(legs_frame(), kGrid)}, 33, 45));

    // Body: the collar (art row 18) at y 100, under the face's chin.
    std::vector<Raster> body;
    for (const Pose& p : kPoses) body.push_back(upscale(body_frame(p), kGrid));
    assets.add(make_image("s_body", body, 96, 81));

    // Face: the mask's centre on the boss's face point.
    struct Expression {
        Eyes eyes;
        Mouth mouth;
        bool bright;
    };
    const std::array<Expression, 13> faces{{
        {Eyes::open, Mouth::smile, false},     // 0 after the slash: untouched
        {Eyes::shut, Mouth::grin, false},      // 1 after a gesture: pleased
        {Eyes::open, Mouth::line, false},      // 2
        {Eyes::open, Mouth::frown, false},     // 3
        {Eyes::open, Mouth::stitch, false},    // 4 a player turn begins
        {Eyes::wince, Mouth::o, false},        // 5 the slash
        {Eyes::side, Mouth::smile, false},     // 6 dodging
        {Eyes::angry, Mouth::shout, true},     // 7 gesture
        {Eyes::angry, Mouth::grin, true},      // 8 gesture
        {Eyes::glow, Mouth::grin, true},       // 9 found you
        {Eyes::hollow, Mouth::none, false},    // 10 silence
        {Eyes::glow, Mouth::stitch, true},     // 11 attacking
        {Eyes::cracked, Mouth::frown, false},  // 12 everything...
    }};
    std::vector<Raster> face;
    for (const Expression& e : faces) face.push_back(face_frame(e.eyes, e.mouth, e.bright));
    std::vector<Raster> face_big;
    for (const Raster& f : face) face_big.push_back(upscale(f, kGrid));
    assets.add(make_image("s_face", face_big, 42, 42));

    // The eye that watches over the battle, drawn at scale 7 and alpha 0.2
    // (84 x 49 on screen), so that it stays inside the faint mask behind it.
    using namespace pal;
    const Palette ep{{'o', ink}, {'w', porcelain}, {'c', crystal}, {'d', crystal_deep}, {'k', night}};
    const Raster open = from_art(R"(
...oooooo...
.oowwddwwoo.
owwwdcckdwwo
owwwdkccdwwo
.oowwddwwoo.
...oooooo...)", ep);
    const Raster shut = from_art(R"(
............
............
oooooooooooo
.oowwwwwwoo.
...oooooo...
............)", ep);
    assets.add(make_image("eye", {open, shut}, 6, 3));

    // The faint face behind the boss: a giant bare mask with the same
    // thirteen expressions, looming over the whole figure.
    std::vector<Raster> ghost;
    for (const Expression& e : faces) ghost.push_back(upscale(ghost_mask(e.eyes, e.mouth), 2));
    assets.add(make_image("face", ghost, 56, 64));
}

}  // namespace vl::art
