// A sound asked for on every frame (the heart held against a bone asks for
// `hurt` each frame) on the mixer's output, fed as the audio device feeds it:
// frames of requests between blocks of 512 samples. Layering a new play at
// every request, as the mixer once did, turns the hits into a drone at the
// block rate; letting the playing one run on keeps them hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/audio.h"
#include "support/session.h"

namespace vl {
namespace {

constexpr std::size_t kBlock = 512;                      // the device's buffer
constexpr std::size_t kFrame = Sound::kSampleRate / 60;  // 735 samples a frame
constexpr std::size_t kSeconds = 2;

// Which frames ask for the sound.
using Asks = bool (*)(std::size_t frame);

// The mixer's output over kSeconds, requests applied before the block in
// which their frame falls; `onsets` gets the first sample of each block that
// followed a request, where a layering mixer starts a new play.
std::vector<float> mixed(Asks asks, std::vector<std::size_t>* onsets = nullptr) {
    Mixer m(test::assets());
    std::vector<float> out(kSeconds * Sound::kSampleRate);
    std::size_t frame = 0;
    for (std::size_t at = 0; at + kBlock <= out.size(); at += kBlock) {
        while (frame * kFrame <= at) {
            const bool ask = asks(frame++);
            m.apply(ask ? std::vector<SoundEvent>{{SoundEvent::Type::Play, "hurt", 0}} : std::vector<SoundEvent>{});
            if (ask && onsets) onsets->push_back(at);
        }
        m.render(out.data() + at, kBlock);
    }
    return out;
}

// The same requests through a mixer that starts a play at every one of them.
std::vector<float> layered(Asks asks) {
    std::vector<std::size_t> onsets;
    std::vector<float> out = mixed(asks, &onsets);
    std::fill(out.begin(), out.end(), 0.0f);
    const Sound& hurt = *test::assets().find_sound("hurt");
    const std::vector<float>& s = *hurt.samples;
    for (std::size_t at : onsets)
        for (std::size_t i = 0; i < s.size() && at + i < out.size(); ++i)
            out[at + i] += static_cast<float>(hurt.gain) * s[i];
    return out;
}

// The output's loudness in windows of 2 ms: how much of the time it is near
// silence (below a tenth of its loudest window), and how many hits a second
// it has (rises past half the loudest after such a silence).
struct Shape {
    double quiet = 0;
    double hits_per_second = 0;
};
Shape shape(const std::vector<float>& out) {
    constexpr std::size_t kWindow = 88;
    std::vector<double> rms;
    for (std::size_t at = 0; at + kWindow <= out.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t i = 0; i < kWindow; ++i) sum += static_cast<double>(out[at + i]) * out[at + i];
        rms.push_back(std::sqrt(sum / kWindow));
    }
    const double top = *std::max_element(rms.begin(), rms.end());
    Shape s;
    bool armed = true;
    for (double r : rms) {
        if (r < 0.1 * top) {
            s.quiet += 1;
            armed = true;
        } else if (armed && r > 0.5 * top) {
            s.hits_per_second += 1;
            armed = false;
        }
    }
    s.quiet /= static_cast<double>(rms.size());
    s.hits_per_second /= kSeconds;
    return s;
}

TEST(RestartedSound, AskedForEveryFrameItIsHeardAsHitsNotADrone) {
    const Asks every_frame = [](std::size_t) { return true; };
    const Shape before = shape(layered(every_frame));
    const Shape after = shape(mixed(every_frame));
    // Layered, the plays never let the output fall quiet: one long drone.
    EXPECT_LT(before.quiet, 0.05) << before.hits_per_second << " hits/s";
    // Run on, each play ends before the next begins: a hit every few frames.
    EXPECT_GT(after.quiet, 0.3);
    EXPECT_GE(after.hits_per_second, 10);
    EXPECT_LE(after.hits_per_second, 20);
}

TEST(RestartedSound, AskedForEveryFewFramesEveryRequestIsAHit) {
    // A typing voice's pace: each request starts a play, as it always did,
    // though the last may still sound.
    const Asks every_third = [](std::size_t f) { return f % 3 == 0; };
    EXPECT_NEAR(shape(mixed(every_third)).hits_per_second, 20, 1);
    EXPECT_NEAR(shape(layered(every_third)).hits_per_second, 20, 1);
}

}  // namespace
}  // namespace vl
