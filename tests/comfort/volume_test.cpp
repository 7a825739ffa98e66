// The volume settings: the music's and the effects' levels follow their own
// setting only, and mute silences both.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/audio.h"

namespace vl {
namespace {

// Feeds a looping constant and a buffer of equal samples through the mixer, so that the mixed
// level is a plain sum showing the gain of either group. quiet_assets supplies the two sounds,
// level renders one block and reads its last sample, and the first test compares that with the
// expected sum. The second test checks volume_gain directly.
class Constant final : public SoundVoice {
public:
    explicit Constant(float v) : v_(v) {}
    std::size_t render(float* out, std::size_t n) override {
        std::fill(out, out + n, v_);
        return n;
    }

private:
    float v_;
};

Assets quiet_assets() {
    Assets a;
    Sound hit;
    hit.name = "hit";
    // 4000 samples outlast the 1000 that level renders, so the hit still sounds at the sample it
    // reads.
    hit.samples = std::make_shared<const std::vector<float>>(4000, 0.2f);
    a.add(hit);
    Sound music;
    music.name = "music";
    music.stream = [] { return std::make_unique<Constant>(0.1f); };
    a.add(music);
    return a;
}

// The level of the mix once the limiter's look-ahead has passed.
float level(Mixer& m) {
    std::vector<float> out(1000);
    m.render(out.data(), out.size());
    return out.back();
}

TEST(Volume, EachSettingScalesItsOwnGroup) {
    struct Case {
        Volumes v;
        float hit_gain, music_gain;
    };
    const Case cases[] = {
        {{100, 100, false}, 1.0f, 1.0f},
        {{100, 50, false}, 0.25f, 1.0f},  // the square of the setting
        {{50, 100, false}, 1.0f, 0.25f},
        {{0, 100, false}, 1.0f, 0.0f},
        {{100, 0, false}, 0.0f, 1.0f},
        {{100, 100, true}, 0.0f, 0.0f},
    };
    const Assets assets = quiet_assets();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.music << " " << c.v.sound << " " << c.v.mute);
        Mixer m(assets);
        m.set_volumes(c.v);
        m.apply({{SoundEvent::Type::Play, "hit", 0}, {SoundEvent::Type::Play, "music", 0}});
        // Music at 50 and sound at 100 give 0.2 * 1 + 0.1 * 0.25 = 0.225.
        EXPECT_NEAR(level(m), 0.2f * c.hit_gain + 0.1f * c.music_gain, 1e-6);
    }
}

TEST(Volume, GainRisesFromSilenceToFullAndClampsOutOfRangeSettings) {
    EXPECT_EQ(volume_gain(0), 0.0f);
    EXPECT_EQ(volume_gain(100), 1.0f);
    EXPECT_EQ(volume_gain(-5), 0.0f);
    EXPECT_EQ(volume_gain(250), 1.0f);
    // Strictly rising: two neighbouring settings may not share a gain.
    for (int v = 1; v <= 100; ++v) EXPECT_GT(volume_gain(v), volume_gain(v - 1)) << v;
}

}  // namespace
}  // namespace vl
