// The balance of the music and the effects in the mixed output of a whole
// game: each measured alone through the real mixer (the other's volume at 0)
// as integrated loudness (ITU-R BS.1770: K-weighted, gated 400 ms blocks), so
// the sparse effects are measured where they sound. The effects sit a few dB
// over the music: heard clearly, without a wall between them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/audio.h"
#include "support/session.h"

namespace vl {
namespace {

// A biquad filter section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Integrated loudness in LUFS of mono samples at 44100 Hz: the K-weighting
// (a high shelf of +4 dB over about 1.7 kHz and a high pass at 38 Hz, made for
// this rate from their analogue prototypes), mean squares of 400 ms blocks
// every 100 ms, an absolute gate at -70 LUFS and a relative one 10 LU under
// what passes it.
double integrated_loudness(const std::vector<float>& samples) {
    const double fs = Sound::kSampleRate, pi = 3.14159265358979323846;
    double k = std::tan(pi * 1681.974450955533 / fs), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / fs);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    Biquad high_pass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};

    const std::size_t step = Sound::kSampleRate / 10, block = 4 * step;
    std::vector<double> squares;  // per 100 ms
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = high_pass.run(shelf.run(samples[i]));
        sum += y * y;
        if ((i + 1) % step == 0) {
            squares.push_back(sum);
            sum = 0;
        }
    }
    std::vector<double> blocks;
    for (std::size_t i = 0; i + 4 <= squares.size(); ++i)
        blocks.push_back((squares[i] + squares[i + 1] + squares[i + 2] + squares[i + 3]) / block);
    auto lufs = [](double z) { return -0.691 + 10 * std::log10(z); };
    auto gated_mean = [&](double gate) {
        double total = 0;
        int n = 0;
        for (double z : blocks)
            if (z > 0 && lufs(z) > gate) {
                total += z;
                ++n;
            }
        return n ? total / n : 0.0;
    };
    const double relative = lufs(gated_mean(-70)) - 10;
    return lufs(gated_mean(relative));
}

TEST(Loudness, AFullScaleSineAtOneKilohertzIsAboutMinusThreeLufs) {
    // The reference point of the scale: 0 dBFS at 1 kHz reads -3.01 LUFS.
    std::vector<float> sine(5 * Sound::kSampleRate);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(std::sin(2 * 3.14159265358979323846 * 1000 * i / Sound::kSampleRate));
    EXPECT_NEAR(integrated_loudness(sine), -3.01, 0.05);
    // Ten times quieter is 20 LU down; silence in between is gated away.
    std::vector<float> sparse(sine.size() * 3, 0.0f);
    for (std::size_t i = 0; i < sine.size(); ++i) sparse[i] = 0.1f * sine[i];
    EXPECT_NEAR(integrated_loudness(sparse), -23.01, 0.2);
}

TEST(Balance, TheEffectsSitAFewDecibelsOverTheMusic) {
    // A debug game from the title to the credits, Z every six frames: every
    // turn's hazards, hits on a heart that never dodges, menus and text.
    test::Session s(3, WorldConfig{.debug = true});
    Mixer music(test::assets()), effects(test::assets());
    music.set_volumes({100, 0, false});
    effects.set_volumes({0, 100, false});
    std::vector<float> heard_music, heard_effects;
    const std::size_t frame = Sound::kSampleRate / 60;
    for (int f = 1; f <= 20000 && s.game.room() != "over"; ++f) {
        if (f % 6 == 0) s.tap(Key::Z);
        s.frame();
        music.apply(s.last_sounds);
        effects.apply(s.last_sounds);
        for (auto [m, out] : {std::pair{&music, &heard_music}, std::pair{&effects, &heard_effects}}) {
            out->resize(out->size() + frame);
            m->render(out->data() + out->size() - frame, frame);
        }
    }
    ASSERT_EQ(s.game.room(), "over");
    const double m = integrated_loudness(heard_music), e = integrated_loudness(heard_effects);
    std::printf("music %.1f LUFS, effects %.1f LUFS: effects %.1f LU over the music\n", m, e, e - m);
    EXPECT_GE(e - m, 2.0);
    EXPECT_LE(e - m, 6.0);
}

}  // namespace
}  // namespace vl
