// Collision shapes follow the entity's origin, scales and rotation: a rotated
// or stretched bone hurts only where it is, never across its bounding box.
#include <gtest/gtest.h>

#include "runtime/collision.h"
#include "tests/runtime/fixtures.h"

namespace vl {
namespace {

struct Thing : EntityOf<Thing> {
    static constexpr KindInfo info{"thing"};
};

class Collision : public ::testing::Test {
protected:
    Collision() {
        bar_ = test::block_image("bar", 4, 20, 2, 10);  // a bone: 4 wide, 20 tall, origin at its centre
        dot_ = test::block_image("dot", 2, 2, 1, 1);
        // An L: the foot points right at scale 1 and left when flipped.
        ell_ = test::block_image("ell", 3, 3, 0, 0, 1, 1,
                                 "#.."
                                 "#.."
                                 "###");
    }
    Thing at(const Image& im, double x, double y, double xscale = 1, double yscale = 1, double rotation = 0) {
        Thing t;
        t.image = &im;
        t.x = x, t.y = y, t.xscale = xscale, t.yscale = yscale, t.rotation = rotation;
        return t;
    }
    Image bar_, dot_, ell_;
};

TEST_F(Collision, OverlapFollowsRotationAndScaleNotTheBoundingBox) {
    struct Case {
        const char* what;
        double xscale, yscale, rotation, dot_x, dot_y;
        bool hit;
    };
    const Case cases[] = {
        {"upright, on the bar", 1, 1, 0, 100, 108, true},
        {"upright, beside it", 1, 1, 0, 105, 100, false},
        {"turned 90, now lying across", 1, 1, 90, 108, 100, true},
        {"turned 90, where it stood", 1, 1, 90, 100, 108, false},
        // Counter-clockwise on screen: the bar's lower end swings toward the right.
        {"turned 45, along its length", 1, 1, 45, 105, 105, true},
        {"turned 45, in its box's corner", 1, 1, 45, 106, 94, false},
        {"stretched twice as tall", 1, 2, 0, 100, 118, true},
        {"not stretched, same point", 1, 1, 0, 100, 118, false},
        {"turned -90 kept as set", 1, 1, -90, 108, 100, true},
        {"turned 450", 1, 1, 450, 108, 100, true},
        {"zero scale has no shape", 0, 1, 0, 100, 100, false},
    };
    for (const Case& c : cases) {
        const Thing bone = at(bar_, 100, 100, c.xscale, c.yscale, c.rotation);
        const Thing heart = at(dot_, c.dot_x, c.dot_y);
        EXPECT_EQ(shapes_overlap(bone, heart), c.hit) << c.what;
        EXPECT_EQ(shapes_overlap(heart, bone), c.hit) << c.what << " (swapped)";
    }
}

TEST_F(Collision, FlippedShapesMirrorAboutTheOrigin) {
    // Foot pixel (2, 2) of the L lies at x 12 unflipped and at x 7 flipped.
    const Thing plain = at(ell_, 10, 10), flipped = at(ell_, 10, 10, -1, 1);
    EXPECT_TRUE(shape_contains(plain, 12.5, 12.5));
    EXPECT_FALSE(shape_contains(plain, 7.5, 12.5));
    EXPECT_TRUE(shape_contains(flipped, 7.5, 12.5));
    EXPECT_FALSE(shape_contains(flipped, 12.5, 12.5));
    EXPECT_FALSE(shape_contains(plain, 11.5, 10.5));  // inside the box, outside the L
}

TEST_F(Collision, SegmentsTouchOnlyTheShape) {
    const Thing bone = at(bar_, 100, 100, 1, 1, 90);  // lying: x 90..110, y 98..102
    struct Case {
        double x1, y1, x2, y2;
        bool touches;
    };
    const Case cases[] = {
        {100, 50, 100, 150, true},   // straight through
        {80, 100, 91, 100, true},    // just reaching its end
        {80, 100, 89, 100, false},   // stopping short
        {50, 90, 150, 90, false},    // passing above
        {95, 120, 120, 95, false},   // diagonal below-right, outside
        {90, 110, 110, 90, true},    // diagonal across
        {100, 100, 100, 100, true},  // a point on it
    };
    for (const Case& c : cases)
        EXPECT_EQ(segment_touches(bone, c.x1, c.y1, c.x2, c.y2), c.touches)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
}

TEST_F(Collision, BoundingBoxTurnsWithTheShape) {
    auto near = [](const Rect& r, Rect want) {
        return std::abs(r.left - want.left) < 1e-9 && std::abs(r.top - want.top) < 1e-9 &&
               std::abs(r.right - want.right) < 1e-9 && std::abs(r.bottom - want.bottom) < 1e-9;
    };
    EXPECT_TRUE(near(bounding_box(at(bar_, 100, 100)), {98, 90, 102, 110}));
    EXPECT_TRUE(near(bounding_box(at(bar_, 100, 100, 1, 1, 90)), {90, 98, 110, 102}));
    EXPECT_TRUE(near(bounding_box(at(bar_, 100, 100, 2, 0.5)), {96, 95, 104, 105}));
    EXPECT_TRUE(bounding_box(Thing{}).empty());
    EXPECT_TRUE(rects_overlap({0, 0, 10, 10}, {9, 9, 20, 20}));
    EXPECT_FALSE(rects_overlap({0, 0, 10, 10}, {10, 0, 20, 10}));  // right edges are exclusive
}

}  // namespace
}  // namespace vl
