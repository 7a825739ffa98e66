// A touch that goes down and up between two frames is still seen for one
// frame, so a quick tap on the touch overlay is never lost.
#include <gtest/gtest.h>

#include "runtime/input.h"

namespace vl {
namespace {

TEST(Input, QuickTapIsDownForTheFrameItWentDownIn) {
    Input in;
    in.begin_frame();
    in.touch_down(0, 600, 200);
    in.touch_up(0);
    EXPECT_TRUE(in.touch(0).down);
    EXPECT_TRUE(in.touch(0).pressed);

    in.begin_frame();
    EXPECT_FALSE(in.touch(0).down);
    EXPECT_FALSE(in.touch(0).pressed);
}

TEST(Input, TouchDownAgainCancelsAPendingLift) {
    Input in;
    in.begin_frame();
    in.touch_down(1, 10, 10);
    in.touch_up(1);
    in.touch_down(1, 20, 20);
    in.begin_frame();
    EXPECT_TRUE(in.touch(1).down);
    EXPECT_EQ(in.touch(1).x, 20);
}

}  // namespace
}  // namespace vl
