// Small building blocks for synthesising the game's sounds: oscillators,
// filters, envelopes and a seeded noise source, all at the mixer's rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "runtime/assets.h"
#include "runtime/maths.h"
#include "runtime/real_text.h"

namespace vl::synth {

constexpr double kRate = Sound::kSampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;

inline double midi_hz(double note) { return 440.0 * vl::exp2((note - 69.0) / 12.0); }

// floor() without the library call (whole numbers well inside 64 bits).
inline double floor_fast(double v) {
    auto whole = static_cast<double>(static_cast<std::int64_t>(v));
    return whole > v ? whole - 1 : whole;
}

// sin(2 pi turns), good to about 1e-7: the library sine dominated the cost
// of building the sounds at start-up. Plain polynomial arithmetic also gives
// the same bits on every machine.
inline double sin_turns(double turns) {
    double x = turns - floor_fast(turns + 0.5);  // [-0.5, 0.5)
    if (x > 0.25) x = 0.5 - x;
    else if (x < -0.25) x = -0.5 - x;
    double a = kTau * x;  // [-pi/2, pi/2]
    double a2 = a * a;
    return a * (1 + a2 * (-1.0 / 6 + a2 * (1.0 / 120 + a2 * (-1.0 / 5040 + a2 * (1.0 / 362880 +
                a2 * (-1.0 / 39916800))))));
}

// e^x, good to about 1e-7 relatively; 0 far below zero. For the same
// reasons as sin_turns.
inline double exp_fast(double x) {
    if (x < -700) return 0.0;
    if (x > 700) x = 700;
    double y = x * std::numbers::log2e;
    double n = floor_fast(y + 0.5);
    double f = (y - n) * std::numbers::ln2;  // |f| <= ln 2 / 2
    double p = 1 + f * (1 + f * (0.5 + f * (1.0 / 6 + f * (1.0 / 24 + f * (1.0 / 120 + f * (1.0 / 720))))));
    // p * 2^n, with 2^n built from its exponent bits (n is within -1011..1010).
    auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023) << 52;
    return p * double_of(bits);
}

// White noise from a fixed seed, so a recipe renders the same samples on
// every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<double>(s_) / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t s_;
};

// Correction near a saw or pulse edge that keeps the naive waveform from
// aliasing (polynomial band-limited step).
inline double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase in [0, 1) advanced by a frequency each sample.
struct Osc {
    double phase = 0;

    double advance(double hz) {
        double dt = hz / kRate;
        double p = phase;
        phase += dt;
        phase -= floor_fast(phase);
        return p;
    }
    double sine(double hz) { return sin_turns(advance(hz)); }
    double tri(double hz) {
        double p = advance(hz);
        return 4.0 * std::abs(p - 0.5) - 1.0;
    }
    double saw(double hz) {
        double dt = hz / kRate;
        double p = advance(hz);
        return 2.0 * p - 1.0 - blep(p, dt);
    }
    // A pulse high for `duty` of each period.
    double pulse(double hz, double duty) {
        double dt = hz / kRate;
        double p = advance(hz);
        double v = p < duty ? 1.0 : -1.0;
        double q = p - duty;
        q -= floor_fast(q);
        return v + blep(p, dt) - blep(q, dt);
    }
};

// One-pole smoothing filter; `set` takes the corner frequency.
struct OnePole {
    double a = 1, z = 0;
    void set(double hz) { a = 1.0 - exp_fast(-kTau * hz / kRate); }
    double low(double x) { return z += a * (x - z); }
    double high(double x) { return x - low(x); }
};

// State-variable filter (topology-preserving form): stable while its
// frequency sweeps, with low-, band- and high-pass outputs.
struct Svf {
    double g = 0, k = 1, ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void set(double hz, double q) {
        g = vl::tan(std::numbers::pi * std::min(hz, kRate * 0.45) / kRate);
        k = 1.0 / q;
    }
    void run(double x) {
        double a1 = 1.0 / (1.0 + g * (g + k));
        double v3 = x - ic2;
        double v1 = a1 * ic1 + g * a1 * v3;
        double v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

// Envelopes of time t in seconds.
inline double decay(double t, double tau) { return exp_fast(-t / tau); }
// Linear rise over `attack`, then exponential fall with time constant `tau`.
inline double attack_decay(double t, double attack, double tau) {
    return t < attack ? t / attack : exp_fast(-(t - attack) / tau);
}
// 1 until `end - fade`, then down to 0 at `end` (cosine shaped).
inline double fade_out(double t, double end, double fade) {
    if (t >= end) return 0.0;
    if (t <= end - fade) return 1.0;
    return 0.5 + 0.5 * sin_turns(0.25 + 0.5 * (t - (end - fade)) / fade);
}

// Renders `seconds` of f(t) (t in seconds), scaled so its peak is `peak`.
template <class F>
std::vector<float> render(double seconds, double peak, F f) {
    auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> s(n);
    double top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = f(static_cast<double>(i) / kRate);
        top = std::max(top, std::abs(s[i]));
    }
    std::vector<float> out(n);
    double scale = top > 0 ? peak / top : 0.0;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(s[i] * scale);
    return out;
}

}  // namespace vl::synth
