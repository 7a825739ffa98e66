// Hit shapes no larger than what is drawn: for the beam, the bone and the
// heart itself, placed as the game places them (turned, stretched, flipped),
// the pixels that hurt are exactly the pixels painted.
#include <gtest/gtest.h>

#include "runtime/canvas.h"
#include "runtime/collision.h"
#include "support/session.h"

namespace vl {
namespace {

struct Placed : EntityOf<Placed> {
    static constexpr KindInfo info{"placed"};
};

TEST(HitShape, HurtsExactlyWherePixelsArePainted) {
    struct Case {
        const char* image;
        double x, y, xscale, yscale, rotation;
    };
    const Case cases[] = {
        {"bone", 320.3, 240.6, 1, 1, 0},
        {"bone", 200, 200, 1, 2.5, 37},
        {"bone", 400.5, 260, -1, 3, 90},
        {"bone", 310, 230, 2, 0.5, 200.5},
        {"light", 320, 240, 1, 1, 0},
        {"light", 300, 200, 0.6, 1, 15},  // a beam narrowing as it fades
        {"light", 320, 250, 1.3, 1, 90},
        {"soul", 320.5, 240.5, 1, 1, 0},
        {"soul", 100, 100, 2, 2, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " rotation " << c.rotation << " scale " << c.xscale << "x"
                                        << c.yscale);
        const Image& im = test::assets().image(c.image);
        Placed e;
        e.image = &im;
        e.x = c.x, e.y = c.y, e.xscale = c.xscale, e.yscale = c.yscale, e.rotation = c.rotation;
        Canvas canvas;
        canvas.begin_frame();  // opaque black; every pixel of these images has colour
        canvas.draw_image(im, 0, c.x, c.y, c.xscale, c.yscale, c.rotation);
        const auto& px = canvas.room_frame().rgba;
        int painted = 0, mismatched = 0;
        for (int y = 0; y < Canvas::kHeight; ++y)
            for (int x = 0; x < Canvas::kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * Canvas::kWidth + x) * 4;
                const bool drawn = px[i] || px[i + 1] || px[i + 2];
                painted += drawn;
                if (drawn != shape_contains(e, x + 0.5, y + 0.5) && mismatched++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << (drawn ? " painted but harmless" : " hurts unpainted");
            }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(painted, 50);
    }
}

}  // namespace
}  // namespace vl
