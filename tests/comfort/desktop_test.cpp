// The window's size on a new display and the icon made from the game's art.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/platform.h"
#include "support/session.h"

namespace vl {
namespace {

TEST(Desktop, ANewWindowIsTheLargestWholeMultipleThatFitsBelowItsTitleBar) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1920, 1040, 2},  // a 1080p desktop with a panel
        {1366, 728, 1},   // a small laptop: 960 rows would not fit
        {3840, 2110, 4},  // a high-density display without desktop scaling
        {2560, 1400, 2},
        {800, 500, 1},    // smaller than twice in both directions
        {300, 200, 1},    // smaller than the picture: the window still opens at 1
        {0, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(fitting_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(Desktop, IconIsTheHeartInWholePixelsOnAClearGround) {
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> px = icon_pixels(test::assets(), size);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size * 4));
        auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * size + x) * 4]; };
        EXPECT_EQ(at(0, 0)[3], 0);
        EXPECT_EQ(at(size - 1, size - 1)[3], 0);
        const std::uint8_t* mid = at(size / 2, size / 2);
        EXPECT_EQ(mid[3], 255);
        EXPECT_GT(mid[0], 200);
        EXPECT_LT(mid[1], 60);
        // Every art pixel is a uniform block: nothing is smoothed.
        const int s = size / 16;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(std::memcmp(at(x, y), at(x - x % s, y - y % s), 4), 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace vl
