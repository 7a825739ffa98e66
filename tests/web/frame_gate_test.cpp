// The page's frame schedule before displays of every common refresh rate.
#include "platform/web/frame_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace vl {
namespace {

struct Screen {
    double hz;
    int fps;
    double expected_per_second;  // frames the game runs in a second
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.hz << " Hz, " << s.fps << " fps"; }

// Ten seconds of refreshes (each up to a millisecond early or late, as callbacks are)
// at the screen's rate: how many of them ran a frame.
int frames_in_ten_seconds(const Screen& s, FrameGate& gate) {
    int frames = 0;
    const int refreshes = static_cast<int>(s.hz * 10);
    for (int i = 0; i < refreshes; ++i) {
        const double jitter = std::sin(i * 1.7);
        if (gate.due(1000.0 * i / s.hz + jitter)) ++frames;
    }
    return frames;
}

class AnyScreen : public testing::TestWithParam<Screen> {};

TEST_P(AnyScreen, RunsTheGameAtItsOwnRateOrTheScreensWhenThatIsSlower) {
    const Screen s = GetParam();
    FrameGate gate(s.fps);
    EXPECT_NEAR(frames_in_ten_seconds(s, gate), s.expected_per_second * 10, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, AnyScreen,
                         testing::Values(Screen{60, 60, 60}, Screen{59.94, 60, 59.94}, Screen{75, 60, 60},
                                         Screen{120, 60, 60}, Screen{144, 60, 60}, Screen{240, 60, 60},
                                         Screen{50, 60, 50}, Screen{30, 60, 30}, Screen{144, 30, 30},
                                         Screen{60, 1000, 60}));

TEST(FrameGate, AStallSlowsTheGameInsteadOfRacingThroughTheMissedFrames) {
    FrameGate gate(60);
    double t = 0;
    for (int i = 0; i < 10; ++i, t += 1000.0 / 144) gate.due(t);
    // Half a second without refreshes (a slow device, a busy tab): the next
    // refreshes run one frame each, not thirty at once.
    t += 500;
    EXPECT_TRUE(gate.due(t));
    int frames = 0;
    for (int i = 1; i <= 144; ++i)
        if (gate.due(t + 1000.0 * i / 144)) ++frames;
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(gate.resyncs(), 1);
}

TEST(FrameGate, AfterAPauseTheNextRefreshRunsAFrameOnAFreshSchedule) {
    FrameGate gate(60);
    EXPECT_TRUE(gate.due(0));
    EXPECT_FALSE(gate.due(5));
    gate.restart();
    EXPECT_TRUE(gate.due(6));
    EXPECT_FALSE(gate.due(12));
    EXPECT_TRUE(gate.due(6 + 1000.0 / 60));
    EXPECT_EQ(gate.resyncs(), 0);
}

}  // namespace
}  // namespace vl
