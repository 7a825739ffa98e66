// The game's sounds as built: every name the game plays is registered, each
// effect is audible and shaped for its role, levels leave room for the
// music, the text voices are told apart, synthesis repeats exactly, and the
// music plays through once for as long as a battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/sounds/sounds.h"
#include "runtime/audio.h"
#include "runtime/mixer_limiter.h"
#include "support/session.h"

namespace vl {
namespace {

constexpr double kFrame = 1.0 / 60;  // seconds

float peak_of(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

const Sound& sound(const char* name) {
    const Sound* s = test::assets().find_sound(name);
    if (!s) throw std::logic_error(std::string("no sound ") + name);
    return *s;
}

// The whole music, rendered once for the tests that need it, and the voice
// that played it.
struct Played {
    std::vector<float> samples;
    std::unique_ptr<SoundVoice> voice;
};
const Played& whole_music() {
    static const Played music = [] {
        Played p{{}, sound("bjm").stream()};
        std::vector<float> block(4096);
        for (;;) {
            std::size_t got = p.voice->render(block.data(), block.size());
            p.samples.insert(p.samples.end(), block.begin(), block.begin() + static_cast<long>(got));
            if (got < block.size()) break;
        }
        return p;
    }();
    return music;
}

// Every effect, with the longest it may last in its role.
struct Effect {
    const char* name;
    double longest;  // seconds
};
constexpr Effect kEffects[] = {
    {"hurt", 6 * kFrame},         // replayed every frame of contact
    {"di", 6 * kFrame},           // one per arrow press
    {"bi", 9 * kFrame},
    {"bing", 1.0},
    {"blue_s", 0.6},
    {"peng", 0.6},
    {"bone_kuang", 9 * kFrame},   // repeats every 9 to 11 frames
    {"bone_wall", 1.0},
    {"gb_start", 1.0},
    {"light", 2.0},
    {"biu", 0.5},
    {"deng", 0.8},
    {"dao", 0.5},
    {"huishou", 0.5},
    {"shua", 25 * kFrame},        // black cuts come 25 frames apart
    {"run", 1.5},
    {"start", 3.0},
    {"crack", 0.5},
    {"die", 50 * kFrame},         // the shards follow 50 frames later
    {"die2", 2.0},
    {"voice_menu", 3 * kFrame},   // typing blips come every 3 frames or more
    {"voice_narration", 3 * kFrame},
    {"voice_boss", 3 * kFrame},
};

TEST(Sounds, EveryNameTheGamePlaysIsRegistered) {
    for (const auto& e : kEffects) {
        const Sound* s = test::assets().find_sound(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_TRUE(s->samples && !s->samples->empty()) << e.name;
    }
    const Sound* music = test::assets().find_sound("bjm");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->stream);
}

TEST(Sounds, EachEffectIsAudibleShortEnoughAndEndsWithoutAClick) {
    for (const auto& e : kEffects) {
        const Sound& s = sound(e.name);
        const auto& samples = *s.samples;
        EXPECT_GT(s.seconds(), 0.02) << e.name;
        EXPECT_LE(s.seconds(), e.longest) << e.name;
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); }))
            << e.name;
        float peak = peak_of(samples);
        EXPECT_LE(peak, 1.0f) << e.name;
        EXPECT_GE(peak * s.gain, 0.1) << e.name << " is too quiet";
        // The last millisecond is near silence, so the end is not heard as a click.
        auto tail = std::vector<float>(samples.end() - 44, samples.end());
        EXPECT_LE(peak_of(tail), 0.02f * peak) << e.name;
    }
}

// One effect at its loudest over the music at its loudest stays under the
// limiter's ceiling: no single effect needs squashing to fit, so none
// ducks the music.
TEST(Sounds, AnyEffectOverTheMusicFitsUnderTheCeiling) {
    double music = peak_of(whole_music().samples) * sound("bjm").gain;
    for (const auto& e : kEffects) {
        const Sound& s = sound(e.name);
        EXPECT_LE(peak_of(*s.samples) * s.gain + music, Limiter::kThreshold) << e.name;
    }
}

// A hit plays again on every frame of contact, over its earlier plays: held
// for a second, it must rattle, not swell into a roar.
TEST(Sounds, HurtOnEveryFrameDoesNotSwell) {
    const Sound& hurt = sound("hurt");
    Mixer m(test::assets());
    std::vector<float> frame(735);
    float held = 0;
    for (int f = 0; f < 60; ++f) {
        m.apply({{SoundEvent::Type::Play, "hurt", 0}});
        m.render(frame.data(), frame.size());
        held = std::max(held, peak_of(frame));
    }
    float single = peak_of(*hurt.samples) * static_cast<float>(hurt.gain);
    EXPECT_LE(held, 1.5f * single);
}

// The three typing voices are told apart by pitch: their rates of zero
// crossings differ by half again at least.
TEST(Sounds, TextVoicesAreClearlyDifferent) {
    auto crossings = [](const char* name) {
        const auto& s = *sound(name).samples;
        int n = 0;
        for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n / sound(name).seconds();
    };
    double menu = crossings("voice_menu"), narration = crossings("voice_narration"), boss = crossings("voice_boss");
    EXPECT_GT(menu / narration, 1.5);
    EXPECT_GT(narration / boss, 1.5);
}

TEST(Sounds, SynthesisRepeatsExactly) {
    Assets again;
    add_sounds(again);
    for (const auto& e : kEffects) EXPECT_EQ(*again.find_sound(e.name)->samples, *sound(e.name).samples) << e.name;

    // Two plays of the music, from two builds and in different block sizes,
    // give the same samples.
    auto opening = [](const Sound& music, std::size_t block) {
        auto voice = music.stream();
        std::vector<float> out(10 * Sound::kSampleRate);
        for (std::size_t at = 0; at < out.size(); at += block)
            voice->render(out.data() + at, std::min(block, out.size() - at));
        return out;
    };
    auto first = opening(sound("bjm"), 4096);
    EXPECT_EQ(opening(*again.find_sound("bjm"), 333), first);
    EXPECT_NE(peak_of(first), 0.0f);
}

TEST(Sounds, MusicPlaysThroughOnceForAFullBattle) {
    const auto& music = whole_music().samples;
    double seconds = static_cast<double>(music.size()) / Sound::kSampleRate;
    EXPECT_GE(seconds, 180.0);
    EXPECT_LE(seconds, 300.0);
    EXPECT_LE(peak_of(music), 1.0f);
    // It never drops out before its final chord: every two seconds up to the
    // last three hold music.
    const std::size_t window = 2 * Sound::kSampleRate;
    for (std::size_t at = 0; at + window + 3 * Sound::kSampleRate <= music.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += music[i] * music[i];
        EXPECT_GT(std::sqrt(sum / window), 0.02) << "silent from " << at / Sound::kSampleRate << " s";
    }
    // Once over, it stays over.
    std::vector<float> more(100);
    EXPECT_EQ(whole_music().voice->render(more.data(), more.size()), 0u);
}

}  // namespace
}  // namespace vl
