// The output limiter: quiet mixes pass untouched, loud ones stay under the
// ceiling without being flattened like clipping, and the gain never jumps;
// and the whole mixer holding many overlapping loud plays to the ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/audio.h"
#include "runtime/mixer_limiter.h"

namespace vl {
namespace {

constexpr std::size_t kDelay = Limiter::kLookahead - 1;

std::vector<float> sine(std::size_t n, double hz, double amplitude) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100));
    return s;
}

std::vector<float> limit(const std::vector<float>& in) {
    Limiter lim;
    std::vector<float> out;
    for (float x : in) out.push_back(lim.process(x));
    return out;
}

TEST(Limiter, PassesAQuietMixUntouchedButDelayed) {
    auto in = sine(4000, 440, 0.85);
    auto out = limit(in);
    for (std::size_t i = 0; i < kDelay; ++i) ASSERT_EQ(out[i], 0.0f);
    for (std::size_t i = kDelay; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - kDelay]) << i;
}

// A sudden jump from quiet to eight times full scale: the output stays under
// the ceiling, the gain falls in a ramp before the jump is heard rather than
// in a step, and once settled it is steady, so the wave keeps its shape
// (clipping would scale its crests by an eighth and its zero crossings by 1).
TEST(Limiter, HoldsLoudPeaksUnderTheCeilingSmoothly) {
    auto in = sine(20000, 441, 0.3);
    auto loud = sine(20000, 441, 8.0);
    for (std::size_t i = 6000; i < in.size(); ++i) in[i] = loud[i];
    auto out = limit(in);

    float peak = 0;
    double previous_gain = 1, settled_low = 1, settled_high = 0;
    std::size_t previous = kDelay;
    bool ramp_ok = true;
    for (std::size_t i = kDelay; i < out.size(); ++i) {
        float x = in[i - kDelay];
        peak = std::max(peak, std::abs(out[i]));
        if (std::abs(x) < 0.05f) continue;  // the gain is not measurable near a zero crossing
        double gain = out[i] / x;
        // A gain averaged over the look-ahead moves at most 1/kLookahead a sample.
        double allowed = static_cast<double>(i - previous) / Limiter::kLookahead + 1e-4;
        if (std::abs(gain - previous_gain) > allowed) ramp_ok = false;
        previous_gain = gain;
        previous = i;
        if (i > 8000) {
            settled_low = std::min(settled_low, gain);
            settled_high = std::max(settled_high, gain);
        }
    }
    EXPECT_LE(peak, Limiter::kThreshold);
    EXPECT_GT(peak, 0.95f * Limiter::kThreshold);  // limited, not muted
    EXPECT_TRUE(ramp_ok);
    EXPECT_LT(settled_high / settled_low, 1.02);
}

// Forty loud plays in one frame and more on every following frame, as a
// beam barrage does: far more than the voices, all through one output.
TEST(MixerOutput, ManyOverlappingLoudPlaysNeverExceedTheCeiling) {
    Assets assets;
    Sound blast;
    blast.name = "blast";
    blast.samples = std::make_shared<const std::vector<float>>(sine(22050, 220, 1.0));
    blast.gain = 0.9;
    assets.add(blast);
    Mixer m(assets);
    std::vector<float> out(735);  // one frame at 60 frames a second
    float peak = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Every other frame, so that each request starts new plays.
        const std::size_t plays = frame == 0 ? 40 : frame % 2 == 0 ? 3 : 0;
        m.apply(std::vector<SoundEvent>(plays, {SoundEvent::Type::Play, "blast", frame}));
        m.render(out.data(), out.size());
        for (float x : out) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
    }
    EXPECT_LE(peak, Limiter::kThreshold);
    EXPECT_GT(peak, 0.8f);
}

}  // namespace
}  // namespace vl
