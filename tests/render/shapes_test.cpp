// Rectangles (plain and rounded, filled and outlined), shaded thick lines and
// HSV colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>

#include "fixtures.h"

namespace vl::test {
namespace {

// Tells whether a pixel was painted by looking at red alone, so it suits only colours with some
// red in them; pure blue would read as unlit. Points off the frame count as unlit instead of being
// read.
bool lit(const Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= Canvas::kWidth || y >= Canvas::kHeight) return false;
    return at(c.room_frame(), x, y).r != 0;
}

// Both corners belong to the rectangle, so a span from 2 to 5 is four pixels wide. A coordinate
// exactly halfway goes down (2.5 gives 2, 5.5 gives 5), while 2.6 gives 3.
TEST(Rect, CornersAreIncludedAndFractionsRoundToTheNearestPixelHalvesDown) {
    struct Case {
        double x1, y1, x2, y2;
        int left, top, right, bottom;
    };
    // In the last row the right edge is 265 + 143.28 = 408.28, which rounds to 408.
    const Case cases[] = {
        {2, 3, 5, 6, 2, 3, 5, 6},
        {2.5, 3.5, 5.5, 6.5, 2, 3, 5, 6},
        {2.6, 3.4, 5.4, 6.6, 3, 3, 5, 7},
        {5, 6, 2, 3, 2, 3, 5, 6},  // given the wrong way round
        {4, 4, 4, 4, 4, 4, 4, 4},  // a single pixel
        {265, 10, 265 + 119.4 * 1.2, 12, 265, 10, 408, 12},  // a status bar at 119.4 points
    };
    for (const Case& k : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->fill_rect(k.x1, k.y1, k.x2, k.y2, colors::white);
        // The bounds start inverted, so a call that paints nothing leaves 9999 and -1 behind and
        // fails the comparison.
        int left = 9999, top = 9999, right = -1, bottom = -1, count = 0;
        // The scan has to reach past the widest case, whose right edge is 408; paint outside these
        // 420 by 20 pixels would go unseen.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 420; ++x)
                if (lit(*c, x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    ++count;
                }
        EXPECT_EQ((std::array{left, top, right, bottom}), (std::array{k.left, k.top, k.right, k.bottom}))
            << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        // The bounds alone would accept a shape with holes. The count must equal the full area,
        // for example 4 * 4 = 16 for the first case.
        EXPECT_EQ(count, (k.right - k.left + 1) * (k.bottom - k.top + 1));
    }
}

TEST(Rect, WholeFrameFillAndHugeCoordinatesAreClipped) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    // The order matters: red covers the frame, then blue covers rows 0 to 5, and the two calls
    // after that must leave no mark on the pixels checked.
    c->fill_rect(0, 0, 99999, 99999, colors::red);
    c->fill_rect(-1e300, -1e300, 1e300, 5, colors::blue);
    // All four edges lie off the frame. Clamping them to the border instead of clipping them would
    // turn the checked pixels in columns 0 and 639 cyan.
    c->outline_rect(-5, -5, 1e12, 1e12, colors::cyan);
    // A rectangle with a NaN corner draws nothing. If NaN were taken as 0, this would turn pixel
    // (0, 6) white and the last check would fail.
    c->fill_rect(std::nan(""), 0, 10, 10, colors::white);
    EXPECT_EQ(at(c->room_frame(), 639, 479), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(c->room_frame(), 639, 5), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(c->room_frame(), 0, 6), (Px{255, 0, 0, 255}));
}

TEST(Rect, OutlineIsTheOnePixelEdgeCornersIncluded) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->outline_rect(1, 1, 6, 4, colors::white);
    EXPECT_EQ(dump(c->room_frame(), 0, 0, 8, 6),
              "kkkkkkkk\n"
              "kwwwwwwk\n"
              "kwkkkkwk\n"
              "kwkkkkwk\n"
              "kwwwwwwk\n"
              "kkkkkkkk\n");
}

// The filled shape's pixels, and its outline's.
std::pair<std::set<std::pair<int, int>>, std::set<std::pair<int, int>>> fill_and_outline(double x1, double y1,
                                                                                           double x2, double y2,
                                                                                           double rx, double ry) {
    // Both sets hold (x, y) pairs, so the caller can compare shapes and look up neighbours or
    // mirror images directly.
    std::set<std::pair<int, int>> fill, outline;
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->fill_round_rect(x1, y1, x2, y2, rx, ry, colors::white);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (lit(*c, x, y)) fill.insert({x, y});
    // The canvas is used again, so the frame must be black once more: left-over white fill would
    // keep the outline pixels from reading 128.
    c->begin_frame();
    // White at half opacity over black gives 128. A pixel blended twice would come to about 192,
    // which is how overlapping arcs and sides would show up.
    c->outline_round_rect(x1, y1, x2, y2, rx, ry, colors::white, 0.5);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (lit(*c, x, y)) {
                outline.insert({x, y});
                // Each outline pixel is drawn once, not blended twice.
                EXPECT_EQ(at(c->room_frame(), x, y).r, 128) << x << "," << y;
            }
    return {fill, outline};
}

TEST(RoundRect, OutlineIsTheEdgeOfTheFillAndSymmetric) {
    struct Case {
        double x1, y1, x2, y2, rx, ry;
    };
    // The cases mix radii that exceed half the size, unequal and fractional radii, and radii under
    // one pixel, with odd and even side lengths.
    const Case cases[] = {
        {3, 5, 49, 15, 10, 10},  // the status bar frame: radius larger than half the height
        {3, 5, 49, 16, 10, 10},
        {4, 4, 40, 40, 8, 8},
        {4, 4, 40, 30, 12, 5},
        {4, 4, 9, 40, 20, 20},
        {4, 4, 20, 20, 0, 0},
        {4, 4, 20, 20, 0.5, 0.5},
        {3, 5, 49, 18, 10, 6.5},  // half-pixel radii below half the size
        {6, 9, 41, 30, 7.5, 7.5},
        {6, 9, 41, 30, 7.3, 4.9},
    };
    for (const Case& k : cases) {
        const auto [fill, outline] = fill_and_outline(k.x1, k.y1, k.x2, k.y2, k.rx, k.ry);
        // The expected outline is derived from the fill: a filled pixel is on the edge when at
        // least one of its four direct neighbours is missing. A gap that touches only diagonally
        // does not count.
        std::set<std::pair<int, int>> edge;
        for (auto [x, y] : fill)
            if (!fill.count({x - 1, y}) || !fill.count({x + 1, y}) || !fill.count({x, y - 1}) || !fill.count({x, y + 1}))
                edge.insert({x, y});
        EXPECT_EQ(outline, edge) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2 << " r " << k.rx << "," << k.ry;
        // Since both corners are included, the mirror of x is x1 + x2 - x. With 3 and 49 the sum
        // is 52, so column 3 pairs with column 49.
        const int sx = static_cast<int>(k.x1 + k.x2), sy = static_cast<int>(k.y1 + k.y2);
        for (auto [x, y] : fill) {
            EXPECT_TRUE(fill.count({sx - x, y}) && fill.count({x, sy - y})) << x << "," << y;
        }
        // Every row and column of the rectangle is reached; the corners are
        // cut only when there is a radius.
        EXPECT_TRUE(fill.count({static_cast<int>(k.x1), (sy) / 2}) && fill.count({sx / 2, static_cast<int>(k.y1)}));
        // The corner pixel stays filled when either radius is below one pixel, so the 0.5 case
        // keeps its corners just as the zero case does.
        EXPECT_EQ(fill.count({static_cast<int>(k.x1), static_cast<int>(k.y1)}) == 1, k.rx < 1 || k.ry < 1);
    }
}

TEST(RoundRect, ZeroRadiusIsThePlainRectangle) {
    auto plain = std::make_unique<Canvas>(), round = std::make_unique<Canvas>();
    plain->begin_frame();
    round->begin_frame();
    // The fractional corners check that both paths round alike, since any difference would shift
    // an edge by a pixel.
    plain->outline_rect(2.5, 3, 30, 20.7, colors::white);
    round->outline_round_rect(2.5, 3, 30, 20.7, 0, 0, colors::white);
    plain->fill_rect(40, 3, 50, 20, colors::red);
    round->fill_round_rect(40, 3, 50, 20, 0, 0, colors::red);
    // Comparing the whole buffers also catches stray pixels away from the two shapes.
    EXPECT_EQ(plain->room_frame().rgba, round->room_frame().rgba);
}

TEST(ShadedLine, ThickBarCoversItsWidthAndShadesAlongItsLength) {
    // The Z bar of the touch overlay: 70 long, 30 thick, purple to magenta.
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    // Half the thickness on each side of y = 450 gives 435 to 465. The pixels whose centres lie
    // inside are rows 435 to 464 and columns 560 to 629, so the loop below tests both sides of
    // every border.
    c->draw_line_shaded(560, 450, 630, 450, 30, colors::purple, colors::magenta);
    for (int y : {434, 435, 464, 465})
        for (int x : {559, 560, 629, 630})
            EXPECT_EQ(lit(*c, x, y), y >= 435 && y <= 464 && x >= 560 && x <= 629) << x << "," << y;
    // Colour by the distance along the line of each pixel's centre.
    EXPECT_EQ(at(c->room_frame(), 560, 450), (Px{129, 0, 129, 255}));  // 0.5 of 70 along
    // The values fit red rising from 128 to 255: 128 + 127 * 34.5 / 70 = 190.6, which rounds to
    // 191.
    EXPECT_EQ(at(c->room_frame(), 594, 435), (Px{191, 0, 191, 255}));  // 34.5 of 70
    EXPECT_EQ(at(c->room_frame(), 629, 464), (Px{254, 0, 254, 255}));  // 69.5 of 70
    // Every column is one colour across the thickness, and red never falls
    // from left to right.
    for (int x = 560; x < 629; ++x) {
        EXPECT_EQ(at(c->room_frame(), x, 435), at(c->room_frame(), x, 464));
        // The loop stops before 629 because x + 1 must still be inside the bar; column 630 is
        // black and would break the rising order.
        EXPECT_LE(at(c->room_frame(), x, 450).r, at(c->room_frame(), x + 1, 450).r);
    }
}

TEST(ShadedLine, EndsAndSidesAreHalfOpenSoPixelCentresOnThemCountOnce) {
    // Ends and sides through pixel centres: 10 long and 4 thick covers
    // exactly 10 columns and 4 rows.
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    // Pixel centres fall exactly on both ends and both sides. Counting them all would give 11
    // columns and 5 rows, and counting none would give 9 and 3.
    c->draw_line_shaded(560.5, 450.5, 570.5, 450.5, 4, colors::white, colors::white);
    int columns = 0, rows = 0;
    for (int x = 550; x < 580; ++x) columns += lit(*c, x, 450);
    for (int y = 440; y < 460; ++y) rows += lit(*c, 565, y);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 4);
    // The start of the line owns the centre lying on it and the end does not, so lines laid end to
    // end share no column.
    EXPECT_TRUE(lit(*c, 560, 450) && !lit(*c, 570, 450));
}

TEST(ShadedLine, DiagonalLineIsABandAroundTheSegment) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->draw_line_shaded(10, 10, 50, 40, 6, colors::red, colors::blue);  // length 50
    const Px black{0, 0, 0, 255};
    int count = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // Compared with black instead of using lit(), because red fades towards zero at the
            // blue end.
            const bool painted = !(at(c->room_frame(), x, y) == black);
            count += painted;
            // Where the pixel's centre lies along the line and across it.
            const double cx = x + 0.5 - 10, cy = y + 0.5 - 10;
            // Projects the centre onto the unit direction (0.8, 0.6) and its perpendicular. Pixel
            // (29, 24) has offsets 19.5 and 14.5, so it lies 24.3 along and 0.1 across.
            const double along = (cx * 40 + cy * 30) / 50, across = (cx * 30 - cy * 40) / 50;
            // The band reaches 3 to each side. Pixels within half a pixel of its border are left
            // undecided here and below, and only the total count limits them.
            if (along > 0.5 && along < 49.5 && std::fabs(across) < 2.5) {
                EXPECT_TRUE(painted) << x << "," << y;
            }
            if (along < -0.5 || along > 50.5 || std::fabs(across) > 3.5) {
                EXPECT_FALSE(painted) << x << "," << y;
            }
        }
    EXPECT_NEAR(count, 50 * 6, 12);
    // Near halfway (24.3 of 50 along) it is near halfway between red and blue.
    const Px mid = at(c->room_frame(), 29, 24);
    EXPECT_EQ(mid.r + mid.b, 255);
    // 255 * (1 - 24.3 / 50) = 131.07, leaving 124 for blue.
    EXPECT_NEAR(mid.r, 131, 1);
}

// Zero length, zero thickness, negative thickness and a NaN end must each leave the frame black.
// All share one canvas, so a failure does not say which call painted.
TEST(ShadedLine, DegenerateLinesDrawNothing) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->draw_line_shaded(10, 10, 10, 10, 5, colors::white, colors::white);
    c->draw_line_shaded(10, 10, 30, 10, 0, colors::white, colors::white);
    c->draw_line_shaded(10, 10, 30, 10, -4, colors::white, colors::white);
    c->draw_line_shaded(10, 10, std::nan(""), 10, 4, colors::white, colors::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_FALSE(lit(*c, x, y));
}

TEST(Hsv, HueSaturationAndValueOnTheirZeroTo255Scales) {
    struct Case {
        double h, s, v;
        Rgb expected;
    };
    // A full turn of hue is 255, so each sixth is 42.5 and hue 255 is red again. Hue 254 is 6/255
    // of a sixth short of red, which leaves blue at 6. Negative hues wrap (-85 becomes 170),
    // saturation and value above 255 are clamped, and a NaN hue acts as 0.
    const Case cases[] = {
        {0, 255, 255, {255, 0, 0}},      {42.5, 255, 255, {255, 255, 0}}, {85, 255, 255, {0, 255, 0}},
        {127.5, 255, 255, {0, 255, 255}}, {170, 255, 255, {0, 0, 255}},  {212.5, 255, 255, {255, 0, 255}},
        {255, 255, 255, {255, 0, 0}},    {254, 255, 255, {255, 0, 6}},
        {-85, 255, 255, {0, 0, 255}},    {100, 0, 255, {255, 255, 255}}, {100, 255, 0, {0, 0, 0}},
        {0, 0, 128, {128, 128, 128}},    {0, 128, 255, {255, 127, 127}}, {0, 400, 300, {255, 0, 0}},
        {std::nan(""), 255, 255, {255, 0, 0}},
    };
    for (const Case& k : cases) {
        const Rgb got = make_color_hsv(k.h, k.s, k.v);
        EXPECT_EQ((std::array{got.r, got.g, got.b}), (std::array{k.expected.r, k.expected.g, k.expected.b}))
            << "hsv " << k.h << " " << k.s << " " << k.v;
    }
}

}  // namespace
}  // namespace vl::test
