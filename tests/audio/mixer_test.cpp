// The mixer: voice priority (stealing, dropping, the oldest of equals), a
// sound overlapping itself, stop ending every play, voices freed when sounds
// end, music kept apart from effects, and output independent of block size.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/audio.h"
#include "runtime/mixer_limiter.h"

namespace vl {
namespace {

// The limiter's look-ahead delays every sample by this much.
constexpr std::size_t kDelay = Limiter::kLookahead - 1;

// A constant level held for `length` samples: in a quiet mix the output is
// the sum of the levels of the voices playing, which tells them apart.
Sound level(std::string name, float value, std::size_t length = 2000) {
    Sound s;
    s.name = std::move(name);
    s.samples = std::make_shared<const std::vector<float>>(length, value);
    return s;
}

class ConstantVoice final : public SoundVoice {
public:
    ConstantVoice(float value, std::size_t left) : value_(value), left_(left) {}
    std::size_t render(float* out, std::size_t n) override {
        std::size_t k = std::min(n, left_);
        std::fill(out, out + k, value_);
        left_ -= k;
        return k;
    }

private:
    float value_;
    std::size_t left_;
};

// A streamed piece, which the mixer treats as music.
Sound tune(std::string name, float value, std::size_t length = 100000) {
    Sound s;
    s.name = std::move(name);
    s.stream = [value, length] { return std::make_unique<ConstantVoice>(value, length); };
    return s;
}

SoundEvent play(std::string name, int priority = 0) { return {SoundEvent::Type::Play, std::move(name), priority}; }
SoundEvent stop(std::string name) { return {SoundEvent::Type::Stop, std::move(name), 0}; }

class MixerTest : public testing::Test {
protected:
    MixerTest() {
        assets.add(level("a", 0.01f));
        assets.add(level("b", 0.02f));
        assets.add(level("c", 0.04f));
        assets.add(level("d", 0.08f));
        assets.add(tune("music", 0.1f));
    }

    // Renders n more samples and returns the output level at the last one,
    // which is the mix of kDelay samples earlier.
    static float advance(Mixer& m, std::size_t n = 600) {
        std::vector<float> out(n);
        m.render(out.data(), n);
        return out.back();
    }

    Assets assets;
};

TEST_F(MixerTest, PriorityDecidesWhichPlaysGetAVoice) {
    struct Case {
        const char* what;
        int voices;
        std::vector<SoundEvent> plays;
        float heard;
    };
    const Case cases[] = {
        {"free voices take every play", 3, {play("a"), play("b"), play("c")}, 0.07f},
        {"a higher play steals the lowest", 2, {play("a", 1), play("b", 2), play("c", 3)}, 0.06f},
        {"the lowest below its own, not the oldest", 2, {play("a", 3), play("b", 1), play("c", 2)}, 0.05f},
        {"of several lowest, the oldest goes", 2, {play("a", 1), play("b", 1), play("c", 2)}, 0.06f},
        {"an equal play is dropped", 2, {play("a", 2), play("b", 2), play("c", 2)}, 0.03f},
        {"a lower play is dropped", 2, {play("a", 5), play("b", 5), play("c", 1)}, 0.03f},
        {"negative priorities order too", 1, {play("a", -3), play("b", -1)}, 0.02f},
        {"an unknown name takes no voice", 1, {play("nothing", 9), play("a")}, 0.01f},
    };
    for (const auto& c : cases) {
        Mixer m(assets, c.voices);
        m.apply(c.plays);
        EXPECT_FLOAT_EQ(advance(m), c.heard) << c.what;
    }
}

TEST_F(MixerTest, ASoundOverlapsItself) {
    Mixer m(assets);
    m.apply({play("a"), play("a")});
    EXPECT_FLOAT_EQ(advance(m, 1000), 0.02f);
    // A third play, two frames later, overlaps the first two until they end.
    m.apply({});
    m.apply({play("a")});
    EXPECT_FLOAT_EQ(advance(m, 600), 0.03f);    // mix sample 1473
    EXPECT_FLOAT_EQ(advance(m, 1000), 0.01f);   // 2473: the first two ended at 2000
    EXPECT_FLOAT_EQ(advance(m, 1000), 0.0f);    // 3473: the third ended at 3000
}

TEST_F(MixerTest, StopEndsEveryPlayOfTheSoundInRequestOrder) {
    struct Case {
        const char* what;
        std::vector<SoundEvent> events;
        float heard;
    };
    const Case cases[] = {
        {"every play of the stopped sound ends", {play("a"), play("a"), play("b"), stop("a")}, 0.02f},
        {"music stops by name too", {play("music"), play("b"), stop("music")}, 0.02f},
        {"a play after the stop is heard", {play("a"), stop("a"), play("a")}, 0.01f},
        {"stopping a silent sound does nothing", {play("b"), stop("c")}, 0.02f},
    };
    for (const auto& c : cases) {
        Mixer m(assets);
        m.apply(c.events);
        EXPECT_FLOAT_EQ(advance(m), c.heard) << c.what;
    }

    // A stop in a later frame cuts the sound off at once.
    Mixer m(assets);
    m.apply({play("c"), play("d")});
    advance(m);
    m.apply({stop("c")});
    EXPECT_FLOAT_EQ(advance(m, kDelay + 1), 0.08f);
}

TEST_F(MixerTest, VoicesComeFreeWhenTheirSoundsEnd) {
    Mixer m(assets, 2);
    m.apply({play("a", 5), play("b", 5)});
    advance(m, 2500);  // both have ended
    m.apply({play("c"), play("d")});
    EXPECT_FLOAT_EQ(advance(m), 0.12f);

    // The music's voices too: a piece played to its end, again and again
    // (a restart after each lost battle), is heard every time.
    Assets short_piece;
    short_piece.add(tune("music", 0.1f, 1000));
    Mixer n(short_piece);
    for (int round = 0; round < 4; ++round) {
        n.apply({play("music")});
        EXPECT_FLOAT_EQ(advance(n), 0.1f) << round;
        advance(n, 1000);
    }
}

// The music is played once at the lowest priority; were it to share the
// effects' voices, a burst of hits would take its voice for good.
TEST_F(MixerTest, EffectsNeverTakeTheMusicsVoice) {
    Mixer m(assets, 2);
    m.apply({play("music", 0)});
    advance(m);
    m.apply({play("a", 50), play("b", 50), play("c", 50), play("d", 50)});
    EXPECT_FLOAT_EQ(advance(m), 0.1f + 0.01f + 0.02f);
}

// What is heard must not depend on how the audio device cuts the stream
// into blocks, with music, limiting and plays starting between blocks.
TEST_F(MixerTest, OutputDoesNotDependOnBlockSize) {
    Assets loud;
    loud.add(tune("music", 0.3f, 20000));
    loud.add(level("hit", 0.5f, 3000));
    const std::vector<std::pair<std::size_t, std::vector<SoundEvent>>> schedule = {
        {0, {play("music"), play("hit")}},
        {735, {play("hit"), play("hit")}},  // loud enough for the limiter to act
        {1470, {play("hit")}},
        {4000, {stop("music")}},
    };
    auto run = [&](std::size_t block) {
        Mixer m(loud);
        std::vector<float> out;
        std::size_t pos = 0, next = 0;
        const std::size_t total = 8000;
        while (pos < total) {
            if (next < schedule.size() && schedule[next].first == pos) m.apply(schedule[next++].second);
            std::size_t until = next < schedule.size() ? schedule[next].first : total;
            std::size_t n = std::min(block, until - pos);
            std::vector<float> part(n);
            m.render(part.data(), n);
            out.insert(out.end(), part.begin(), part.end());
            pos += n;
        }
        return out;
    };
    auto whole = run(8000);
    EXPECT_EQ(run(1), whole);
    EXPECT_EQ(run(37), whole);
    EXPECT_EQ(run(512), whole);
}

}  // namespace
}  // namespace vl
