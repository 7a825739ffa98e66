// Every sound of the game, synthesised at start-up from short recipes.
#include "assets/sounds/sounds.h"

#include <cmath>
#include <numbers>

namespace vl {

namespace {

Sound tone(const char* name, double freq, double seconds, double gain) {
    auto n = static_cast<std::size_t>(seconds * Sound::kSampleRate);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / Sound::kSampleRate;
        double env = 1.0 - static_cast<double>(i) / static_cast<double>(n);
        s[i] = static_cast<float>(env * std::sin(2 * std::numbers::pi * freq * t));
    }
    Sound out;
    out.name = name;
    out.samples = std::make_shared<const std::vector<float>>(std::move(s));
    out.gain = gain;
    return out;
}

}  // namespace

void add_sounds(Assets& assets) {
    struct Placeholder { const char* name; double freq, seconds; };
    static constexpr Placeholder kSounds[] = {
        {"hurt", 200, 0.08},      {"di", 880, 0.05},        {"bi", 660, 0.08},
        {"bing", 1320, 0.3},      {"blue_s", 520, 0.3},     {"peng", 110, 0.3},
        {"bone_kuang", 300, 0.2}, {"bone_wall", 240, 0.4},  {"gb_start", 400, 0.5},
        {"light", 700, 0.6},      {"biu", 900, 0.15},       {"deng", 180, 0.4},
        {"dao", 500, 0.3},        {"huishou", 350, 0.3},    {"shua", 800, 0.2},
        {"run", 260, 0.6},        {"start", 440, 1.0},      {"crack", 150, 0.3},
        {"die", 120, 0.8},        {"die2", 90, 1.2},        {"voice_menu", 1000, 0.03},
        {"voice_narration", 600, 0.03}, {"voice_boss", 300, 0.04}, {"bjm", 220, 2.0},
    };
    for (const auto& p : kSounds) assets.add(tone(p.name, p.freq, p.seconds, 0.3));
}

}  // namespace vl
