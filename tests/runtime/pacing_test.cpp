// Frame pacing on a simulated clock (no drift, no spinning, late frames slow
// the game rather than bunching up) and the letterbox the window scales into.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/platform.h"

namespace vl {
namespace {

// Time passes only when the loop sleeps or the test says work was done.
class FakeClock final : public Clock {
public:
    std::int64_t t = 1'000'000;  // an arbitrary start
    std::vector<std::int64_t> sleeps;
    std::int64_t now() override { return t; }
    void sleep_until(std::int64_t target) override {
        sleeps.push_back(target);
        if (target > t) t = target;
    }
};

constexpr std::int64_t kSecond = 1'000'000'000;

TEST(FramePacer, DeadlinesComeFromTheStartSoThereIsNoDrift) {
    for (int fps : {60, 7, 144, 1000}) {
        SCOPED_TRACE(fps);
        FakeClock clock;
        FramePacer pacer(clock, fps);
        pacer.start();
        const std::int64_t start = clock.t;
        const int frames = fps * 100;  // 100 seconds
        for (int n = 1; n <= frames; ++n) {
            clock.t += 300'000;  // each frame's work: 0.3 ms
            pacer.wait();
            ASSERT_EQ(clock.t, start + n * kSecond / fps) << "frame " << n;
        }
        EXPECT_EQ(clock.t - start, 100 * kSecond);
        // Every wait slept (there was time to spare), once, to a future time.
        EXPECT_EQ(clock.sleeps.size(), static_cast<std::size_t>(frames));
        EXPECT_EQ(pacer.resyncs(), 0);
    }
}

TEST(FramePacer, LateFramesSlowTheGameInsteadOfBunchingUp) {
    FakeClock clock;
    FramePacer pacer(clock, 50);  // 20 ms a frame
    pacer.start();
    const std::int64_t start = clock.t;
    const std::int64_t ms = 1'000'000;

    // A little late (5 ms): the next frame starts at once and the schedule
    // holds, so the frame after that is due at its old time.
    clock.t += 25 * ms;
    pacer.wait();
    EXPECT_EQ(clock.t, start + 25 * ms);
    clock.t += 1 * ms;
    pacer.wait();
    EXPECT_EQ(clock.t, start + 40 * ms);
    EXPECT_EQ(pacer.resyncs(), 0);

    // Two seconds late (a message box): no burst of catch-up frames; the
    // schedule starts again from now.
    clock.t += 2 * kSecond;
    const std::int64_t resumed = clock.t;
    pacer.wait();
    EXPECT_EQ(clock.t, resumed);
    EXPECT_EQ(pacer.resyncs(), 1);
    for (int n = 1; n <= 5; ++n) {
        clock.t += 2 * ms;
        pacer.wait();
        EXPECT_EQ(clock.t, resumed + n * 20 * ms);
    }
}

TEST(Letterbox, ScalesByWholeMultiplesCentredOrShrinksToFit) {
    struct Case {
        int w, h;
        Letterbox box;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1279, 959, {319, 239, 640, 480}},   // not yet room for two
        {1280, 960, {0, 0, 1280, 960}},
        {1400, 1100, {60, 70, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}},  // wide screen: bars at the sides
        {3840, 2160, {640, 120, 2560, 1920}},
        {320, 240, {0, 0, 320, 240}},        // smaller than the picture: shrink, keep the shape
        {800, 300, {200, 0, 400, 300}},
        {0, 0, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Letterbox::fit(c.w, c.h), c.box) << c.w << " x " << c.h;
    }
    const Letterbox b = Letterbox::fit(1400, 1100);
    EXPECT_EQ(b.scale(), 2);
    EXPECT_EQ(b.screen_x(60), 0);
    EXPECT_EQ(b.screen_y(70), 0);
    EXPECT_EQ(b.screen_x(60 + 1279), 639.5);
    EXPECT_EQ(b.screen_y(70 + 960), 480);
    EXPECT_LT(b.screen_x(10), 0);  // a point on the bar lies off the picture
}

}  // namespace
}  // namespace vl
