// The mixer's rate to the page's: the same sound, neither faster nor slower.
#include "platform/web/resampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

TEST(Resampler, ASecondOfInputIsASecondOfOutputAtAnyRateWithoutDrift) {
    for (int rate : {22050, 44100, 48000, 96000}) {
        Resampler r(44100, rate);
        int taken = 0;
        std::vector<float> out(static_cast<std::size_t>(rate));
        // A ramp: each output sample lies on it, at the time it stands for.
        for (int second = 0; second < 3; ++second) {
            r.produce(out.data(), out.size(), [&] { return static_cast<float>(taken++ % 44100) / 44100.0f; });
            EXPECT_EQ(taken, 44100 * (second + 1) + 2) << rate << " Hz: the input ran ahead or behind";
        }
        for (std::size_t i = 0; i + 1 < out.size() / 2; ++i)
            ASSERT_NEAR(out[i], static_cast<double>(i) / rate, 1e-5) << rate << " Hz, sample " << i;
    }
}

TEST(Resampler, TheSameRateHandsTheSamplesOnUnchanged) {
    Resampler r(44100, 44100);
    float next = 0;
    std::vector<float> out(100);
    r.produce(out.data(), 60, [&] { return next += 0.25f; });
    r.produce(out.data() + 60, 40, [&] { return next += 0.25f; });
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], 0.25f * static_cast<float>(i + 1));
}

}  // namespace
}  // namespace vl
