// The art's sizes and origins are part of the gameplay: these are the
// measurements the turns are built on.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/assets.h"

namespace vl {
namespace {

const Assets& assets() {
    static const Assets a = build_assets();  // built once for the whole binary
    return a;
}

// The opaque box of a frame in room pixels, for the image drawn at (x, y)
// at the given scales without rotation.
struct Box {
    double left, top, right, bottom;
};
Box placed(const Image& im, int frame, double x, double y, double sx = 1, double sy = 1) {
    const Frame& f = im.frames.at(static_cast<std::size_t>(frame));
    return {x + (f.opaque_left - im.xorigin) * sx, y + (f.opaque_top - im.yorigin) * sy,
            x + (f.opaque_right - im.xorigin) * sx, y + (f.opaque_bottom - im.yorigin) * sy};
}

TEST(Geometry, HazardFootprintsCentredOnTheirOrigins) {
    struct Case {
        const char* name;
        double width, height;  // opaque size, each within 2 pixels
    };
    for (const Case& c : {Case{"soul", 16, 16}, Case{"bone", 10, 30}, Case{"bone_wall", 180, 80},
                          Case{"Sprite24", 180, 80}}) {
        SCOPED_TRACE(c.name);
        const Box b = placed(assets().image(c.name), 0, 0, 0);
        EXPECT_NEAR(b.right - b.left, c.width, 2);
        EXPECT_NEAR(b.bottom - b.top, c.height, 2);
        EXPECT_NEAR(b.left + b.right, 0, 2);  // centred
        EXPECT_NEAR(b.top + b.bottom, 0, 2);
    }
}

// The blaster tests its animation frame for equality: opening at speed 4 must
// land exactly on frame 2, and the firing loop at speed 2 exactly on frame 5.
TEST(Geometry, BlasterAnimationLandsOnTheFramesItTests) {
    const Image& gb = assets().image("gb");
    ASSERT_GE(gb.frame_count(), 6);
    auto lands_on = [&](double from, double speed, double target) {
        double frame = from;
        for (int i = 0; i < 20; ++i) {
            frame += speed * gb.playback;
            frame = std::fmod(frame, gb.frame_count());
            if (frame == target) return true;
            if (frame > target) return false;
        }
        return false;
    };
    EXPECT_TRUE(lands_on(0, 4, 2));
    EXPECT_TRUE(lands_on(3, 2, 5));
    EXPECT_TRUE(lands_on(0, 4, 3));  // and reaches the loop
}

// A beam starts at its blaster, which may stand at any edge or corner, and
// must reach across the whole screen (its diagonal is 800) both ways at the
// narrowest length the turns use, 0.6.
TEST(Geometry, BeamReachesAcrossTheScreenBothWays) {
    const Box b = placed(assets().image("light"), 0, 0, 0, 1, 0.6);
    EXPECT_LE(b.top, -800);
    EXPECT_GE(b.bottom, 800);
    EXPECT_NEAR(b.left + b.right, 0, 2);
}

TEST(Geometry, SpearLiesAlongItsDirection) {
    const Box b = placed(assets().image("jt"), 0, 0, 0);
    EXPECT_GT(b.right - b.left, 3 * (b.bottom - b.top));
    EXPECT_NEAR(b.top + b.bottom, 0, 2);
}

TEST(Geometry, TheHeartRestsOnEachButtonsLeftPart) {
    struct Case {
        const char* name;
        double x, rest_x;  // the button stands at (x, 480); the heart rests at (rest_x, 453)
    };
    for (const Case& c : {Case{"fight", 80, 45}, Case{"act", 240, 207}, Case{"item", 400, 367},
                          Case{"mecry", 560, 525}}) {
        SCOPED_TRACE(c.name);
        const Image& im = assets().image(c.name);
        EXPECT_EQ(im.yorigin, im.height);  // origin on the bottom edge
        for (int frame : {0, 1}) {
            const Box b = placed(im, frame, c.x, 480);
            EXPECT_EQ(b.bottom, 480);
            EXPECT_LT(b.left, c.rest_x - 8);
            EXPECT_LT(c.rest_x, (b.left + b.right) / 2);  // left half
            EXPECT_LT(b.top, 453 - 8);
        }
    }
}

// The highest and lowest opaque rows of one column of a frame, in room
// pixels for the image drawn at y with scale k (empty column: top > bottom).
struct Span {
    double top, bottom;
};
Span column_span(const Image& im, int frame, double column, double y, double k) {
    const Frame& f = im.frames.at(static_cast<std::size_t>(frame));
    const int cx = static_cast<int>(im.xorigin + column / k);
    int top = f.height, bottom = -1;
    for (int j = 0; j < f.height; ++j)
        if (cx >= 0 && cx < f.width && f.mask[static_cast<std::size_t>(j * f.width + cx)]) {
            top = std::min(top, j);
            bottom = j;
        }
    return {y + (top - im.yorigin) * k, y + (bottom + 1 - im.yorigin) * k};
}

// Legs at y 200, body at 119 and face at 80, all at scale 0.7. Down the
// middle of the figure the parts must overlap in every pose, so it never
// comes apart: the body and face move together (the sway's bob of 2, the
// third gesture's dip of 10, the second's lunge of 8.5 to the right), the
// legs stay put.
TEST(Geometry, BossPartsJoinInEveryPose) {
    const Image& legs = assets().image("s_let");
    const Image& body = assets().image("s_body");
    const Image& face = assets().image("s_face");
    constexpr double k = 0.7;
    for (int b = 0; b < body.frame_count(); ++b)
        for (double dip : {-2.0, 10.0})
            for (double shift : {-4.0, 8.5}) {
                SCOPED_TRACE("body frame " + std::to_string(b) + " dip " + std::to_string(dip) + " shift " +
                             std::to_string(shift));
                // The legs' middle column (at x_1 = 318) against the body's
                // column above it.
                const Span l = column_span(legs, 0, 0, 200, k);
                const Span bl = column_span(body, b, 318 - (320 + shift), 119 + dip, k);
                EXPECT_GE(bl.bottom, l.top + 2);
                const Span bm = column_span(body, b, 0, 119 + dip, k);
                for (int f = 0; f < face.frame_count(); ++f) {
                    const Span fm = column_span(face, f, 0, 80 + dip, k);
                    EXPECT_GE(fm.bottom, bm.top + 2) << "face " << f;
                }
            }
    // The figure stands above the box, whose top edge is at 250 at the latest.
    EXPECT_LE(placed(legs, 0, 318, 200, k, k).bottom, 250);
}

TEST(Geometry, SlashEndsWhileTheBossIsStillDodging) {
    // The slash keeps the dodge going while it plays; it must pass index 8
    // well inside the 72 frames of a dodge.
    const Image& slash = assets().image("gj_3");
    ASSERT_GT(slash.frame_count(), 9);
    const double frames_to_end = 8 / slash.playback + 1;
    EXPECT_LT(frames_to_end, 60);
    EXPECT_GT(frames_to_end, 10);  // long enough to be seen
}

TEST(Geometry, BlackCoverCoversTheScreenAtScale100) {
    const Box b = placed(assets().image("black"), 0, 320, 320, 100, 100);
    EXPECT_LE(b.left, 0);
    EXPECT_LE(b.top, 0);
    EXPECT_GE(b.right, 640);
    EXPECT_GE(b.bottom, 480);
}

}  // namespace
}  // namespace vl
