// Where images land: rotation direction, flips, scales, origin, frames,
// fractional positions, and agreement with the collision shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <random>
#include <vector>

#include "fixtures.h"
#include "runtime/collision.h"

namespace vl::test {
namespace {

using Point = std::pair<int, int>;

// Where each of the red, green and blue texels of a 3 x 1 image lands.
std::vector<Point> landing(double x, double y, double xs, double ys, double rot, double ox = 0, double oy = 0) {
    const Image im = art_image({"rgb\n"}, ox, oy);
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->draw_image(im, 0, x, y, xs, ys, rot);
    // (-1, -1) lies outside the scanned pixels, so a texel that keeps it was found nowhere in the
    // 24 x 24 corner. Cases must land inside that corner to be seen.
    std::vector<Point> found(3, {-1, -1});
    for (int py = 0; py < 24; ++py)
        for (int px = 0; px < 24; ++px) {
            const Px p = at(c->room_frame(), px, py);
            // The match is exact, so a blended shade would not count. A later match overwrites an
            // earlier one, so a texel covering several pixels reports the rightmost one in its
            // lowest row: at x scale 2 red covers 10 and 11 and is reported at 11.
            if (p == Px{255, 0, 0, 255}) found[0] = {px, py};
            if (p == Px{0, 255, 0, 255}) found[1] = {px, py};
            if (p == Px{0, 0, 255, 255}) found[2] = {px, py};
        }
    return found;
}

TEST(Transform, RotationIsCounterClockwiseWithYDown) {
    struct Case {
        double rotation;
        std::vector<Point> expected;
    };
    // Follow texel centres to check a row. At 90 degrees an offset (dx, dy) becomes (dy, -dx), so
    // red's centre (0.5, 0.5) goes to (10.5, 9.5), which is pixel (10, 9), and green's (1.5, 0.5)
    // goes to pixel (10, 8).
    const Case cases[] = {
        {0, {{10, 10}, {11, 10}, {12, 10}}},
        {90, {{10, 9}, {10, 8}, {10, 7}}},  // +x turns to point up the screen
        {180, {{9, 9}, {8, 9}, {7, 9}}},
        {270, {{9, 10}, {9, 11}, {9, 12}}},
        {-90, {{9, 10}, {9, 11}, {9, 12}}},
        {450, {{10, 9}, {10, 8}, {10, 7}}},  // rotation is never reduced, but draws the same
    };
    for (const Case& k : cases) EXPECT_EQ(landing(10, 10, 1, 1, k.rotation), k.expected) << k.rotation;
}

// A canvas keeps the turn of the rotation it last drew at: draws one after
// another at rotations that change, come back and repeat must each land as on
// a canvas of their own.
TEST(Transform, EachDrawIsTurnedByItsOwnRotation) {
    const Image im = art_image({"rgb\ngbr\n"}, 1, 1);
    auto shared = std::make_unique<Canvas>();
    for (double rot : {344.0, 344.0, 30.0, 0.0, -0.0, 90.0, 344.0, 180.0, -16.0, 0.0}) {
        auto own = std::make_unique<Canvas>();
        for (Canvas* c : {shared.get(), own.get()}) {
            c->begin_frame();
            c->draw_image(im, 0, 10.3, 9.7, 3, 2, rot);
        }
        EXPECT_TRUE(shared->room_frame().rgba == own->room_frame().rgba) << rot;
    }
}

TEST(Transform, ScalesOriginAndFractionalPositions) {
    struct Case {
        const char* what;
        double x, y, xs, ys, ox, oy;
        std::vector<Point> expected;
    };
    // The expected values follow from mapping each pixel centre back into the image and taking the
    // whole part. With the flip about origin 1.5, centre 11.5 gives (11.5 - 10) / -1 + 1.5 = 0,
    // red, and 8.5 gives 3, past the end. At x 10.6 centre 10.5 gives -0.1, outside, so red starts
    // at pixel 11.
    const Case cases[] = {
        {"flipped x", 10, 10, -1, 1, 0, 0, {{9, 10}, {8, 10}, {7, 10}}},
        {"flipped y", 10, 10, 1, -1, 0, 0, {{10, 9}, {11, 9}, {12, 9}}},
        {"doubled", 10, 10, 2, 1, 0, 0, {{11, 10}, {13, 10}, {15, 10}}},  // last pixel of each pair
        {"origin", 10, 10, 1, 1, 1, 0, {{9, 10}, {10, 10}, {11, 10}}},
        {"flip about origin", 10, 10, -1, 1, 1.5, 0.5, {{11, 9}, {10, 9}, {9, 9}}},
        {"x .4 rounds down", 10.4, 10, 1, 1, 0, 0, {{10, 10}, {11, 10}, {12, 10}}},
        {"x .5 rounds down", 10.5, 10.5, 1, 1, 0, 0, {{10, 10}, {11, 10}, {12, 10}}},
        {"x .6 rounds up", 10.6, 10, 1, 1, 0, 0, {{11, 10}, {12, 10}, {13, 10}}},
    };
    for (const Case& k : cases) EXPECT_EQ(landing(k.x, k.y, k.xs, k.ys, 0, k.ox, k.oy), k.expected) << k.what;
}

TEST(Transform, NothingDrawsAtZeroScaleOrWithNonFiniteValues) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one value and keeps the others valid, so a failure names its cause. Nothing
    // drawn means all three texels keep the (-1, -1) mark.
    for (auto [x, xs, rot] : {std::tuple{10.0, 0.0, 0.0}, {nan, 1.0, 0.0}, {10.0, inf, 0.0}, {10.0, 1.0, nan}})
        EXPECT_EQ(landing(x, 10, xs, 1, rot), (std::vector<Point>(3, {-1, -1}))) << x << " " << xs << " " << rot;
}

TEST(Transform, FrameIndexIsItsWholePartWrapped) {
    const Image im = art_image({"r\n", "g\n", "b\n"});
    // The whole part is the floor, not truncation: -0.5 becomes -1 and wraps to frame 2, blue,
    // where truncation would give red. 1e15 + 1 is still exact in a double and leaves 2 when
    // divided by 3.
    const std::pair<double, Px> cases[] = {
        {0, {255, 0, 0, 255}}, {1.99, {0, 255, 0, 255}}, {3, {255, 0, 0, 255}},
        {-1, {0, 0, 255, 255}}, {-0.5, {0, 0, 255, 255}}, {1e15 + 1, {0, 0, 255, 255}},
    };
    for (const auto& [frame, colour] : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->draw_image(im, frame, 0, 0);
        EXPECT_EQ(at(c->room_frame(), 0, 0), colour) << frame;
    }
}

// A bone-like shape with a hole and ragged ends, so that a mapping off by a
// texel shows.
const char* const kShape =
    "..wwww..\n"
    ".ww..ww.\n"
    "wwwwwwww\n"
    "w.wwww.w\n"
    "wwwwwwww\n"
    ".ww..ww.\n"
    "..wwww..\n";

TEST(Transform, DrawnPixelsAreExactlyTheCollisionShape) {
    // The origin is the centre of the 8 x 7 shape, so turns and flips keep it around its position.
    const Image im = art_image({kShape}, 4, 3.5);
    // The fixed seed repeats the same placements on every run with the same library. Adding or
    // reordering draws from gen changes all placements after that point.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> pos(20, 44), scale(-3, 3), rot(-720, 720);
    struct Placed {
        double x, y, xs, ys, rot;
    };
    std::vector<Placed> placements = {
        {32, 32, 1, 1, 0}, {32.5, 32.5, 1, 1, 90}, {32, 32, 0.1, 2, 344}, {31.3, 30.8, 2.5, 2.5, 45},
        {32, 32, -1, 1, 180}, {32.25, 31.75, 1.5, -0.75, 3.5},
        // Pixel centres a hair inside a texel's far edge.
        {32.504, 31.502, 1, 1, 0}, {32.496, 31.498, -1, -1, 180},
    };
    for (int i = 0; i < 250; ++i) {
        double xs = scale(gen), ys = scale(gen);
        // Below 0.05 the 8 texels span less than 0.4 of a pixel.
        if (std::fabs(xs) < 0.05 || std::fabs(ys) < 0.05) continue;
        // One in five upright or upside down, which is drawn by its own path.
        const double r = i % 5 ? rot(gen) : 180.0 * (i % 3);
        placements.push_back({pos(gen), pos(gen), xs, ys, r});
    }
    for (const Placed& p : placements) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->draw_image(im, 0, p.x, p.y, p.xs, p.ys, p.rot);
        Probe e;
        e.image = &im;
        e.x = p.x, e.y = p.y, e.xscale = p.xs, e.yscale = p.ys, e.rotation = p.rot;
        int mismatches = 0, drawn = 0;
        // The window holds every placement whole: at scale 3 the corners lie at most sqrt(12² +
        // 10.5²), about 16 pixels, from a position between 20 and 44.
        for (int py = 0; py < 64; ++py)
            for (int px = 0; px < 64; ++px) {
                const bool painted = at(c->room_frame(), px, py).r == 255;
                drawn += painted;
                // Both sides are asked about the pixel's centre. Testing its corner instead would
                // shift the shape by half a pixel and report false mismatches along the edges.
                if (painted != shape_contains(e, px + 0.5, py + 0.5)) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << "at (" << p.x << ", " << p.y << ") scale " << p.xs << " x " << p.ys
                                 << " rotation " << p.rot;
        if (std::fabs(p.xs) >= 1 && std::fabs(p.ys) >= 1) {
            EXPECT_GT(drawn, 0);  // smaller ones may fall between pixel centres
        }
        // And the collision box holds every drawn pixel.
        const Rect box = bounding_box(e);
        // This checks one direction only: the box may be larger than the drawing. Its edges count
        // as inside, since a pixel centre can fall exactly on one.
        for (int py = 0; py < 64; ++py)
            for (int px = 0; px < 64; ++px)
                if (at(c->room_frame(), px, py).r == 255) {
                    EXPECT_TRUE(px + 0.5 >= box.left && px + 0.5 <= box.right && py + 0.5 >= box.top &&
                                py + 0.5 <= box.bottom);
                }
    }
}

TEST(Transform, PartlyOffTheFrameIsClipped) {
    const Image big = solid_image(40, 40, 'r', 20, 20);
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->draw_image(big, 0, 0, 479, 1, 1, 30);
    // Centred on x 639, the square starts at 619. Pixel 619 has its centre at 619.5 and is red,
    // while 618 stays black, so clipping at the right must not move the left edge.
    c->draw_image(big, 0, 639, 0, 1, 1, 0);
    c->draw_image(big, 0, -1e9, 1e9, 1, 1, 0);
    EXPECT_EQ(at(c->room_frame(), 0, 479), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(c->room_frame(), 639, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(c->room_frame(), 619, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(c->room_frame(), 618, 0), (Px{0, 0, 0, 255}));
}

}  // namespace
}  // namespace vl::test
