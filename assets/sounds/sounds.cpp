// Every sound effect and text voice of the game, each a short recipe
// synthesised the first time it is needed, and the registry entry of the
// battle music.
#include "assets/sounds/sounds.h"

#include <array>

#include "assets/music/bjm.h"
#include "assets/sounds/synth.h"
#include "runtime/maths.h"

namespace vl {

namespace {

using namespace synth;

// ln 3 and ln 4, the nearest doubles (the rates of two rising sweeps).
constexpr double kLn3 = 1.0986122886681098;
constexpr double kLn4 = 1.3862943611198906;

// Each recipe renders at full peak; the table below sets the levels.

// A hit. It plays again on every frame of contact, over its earlier plays,
// and several hazards may each play it in the same frame; so nearly all of
// its energy lies in its first few milliseconds: repeated, it turns into a
// rattle rather than swelling into a roar.
std::vector<float> hurt() {
    Osc tone;
    Noise noise(11);
    OnePole soft;
    soft.set(2500);
    return render(0.06, 1.0, [=](double t) mutable {
        double hz = 120 + 240 * decay(t, 0.008);
        double body = tone.pulse(hz, 0.4) * attack_decay(t, 0.001, 0.009);
        double grit = noise.next() * decay(t, 0.004);
        return soft.low(0.8 * body + 0.6 * grit) * fade_out(t, 0.06, 0.02);
    });
}

// The highlight moves: a soft tick, heard often, so its top is rounded off.
std::vector<float> di() {
    Osc tone;
    OnePole soft;
    soft.set(5000);
    return render(0.045, 1.0, [=](double t) mutable {
        return soft.low(tone.pulse(1568, 0.25)) * attack_decay(t, 0.001, 0.012) * fade_out(t, 0.045, 0.01);
    });
}

// A menu opens, closes or confirms: two rising steps.
std::vector<float> bi() {
    Osc tone;
    OnePole soft;
    soft.set(6000);
    return render(0.11, 1.0, [=](double t) mutable {
        double hz = t < 0.04 ? 880 : 1320;
        double local = t < 0.04 ? t : t - 0.04;
        return soft.low(tone.pulse(hz, 0.5)) * attack_decay(local, 0.002, 0.03) * fade_out(t, 0.11, 0.015);
    });
}

// A bell partial set: the fundamental and two inharmonic overtones.
double bell(Osc (&o)[3], double hz, double t) {
    return o[0].sine(hz) * decay(t, 0.28) + 0.5 * o[1].sine(hz * 2.76) * decay(t, 0.12) +
           0.25 * o[2].sine(hz * 5.4) * decay(t, 0.05);
}

// An item is used: a bright two-note chime.
std::vector<float> bing() {
    Osc a[3], b[3];
    return render(0.75, 1.0, [=](double t) mutable {
        double first = bell(a, 1318.5, t);
        double second = t < 0.07 ? 0.0 : bell(b, 1975.5, t - 0.07);
        return (first + 0.8 * second) * attack_decay(t, 0.002, 10) * fade_out(t, 0.75, 0.2);
    });
}

// The heart's ring: a shimmering upward sweep.
std::vector<float> blue_s() {
    Osc tone, wobble;
    Noise noise(23);
    Svf air;
    air.set(6000, 1.5);
    return render(0.35, 1.0, [=](double t) mutable {
        double hz = 600 * exp_fast(kLn3 * t / 0.35) * (1 + 0.02 * wobble.sine(24));
        air.run(noise.next());
        double env = attack_decay(t, 0.004, 0.09);
        return (tone.sine(hz) + 0.3 * air.bp) * env * fade_out(t, 0.35, 0.05);
    });
}

// The heart is slammed against a side: a heavy thump.
std::vector<float> peng() {
    Osc tone;
    Noise noise(37);
    OnePole dull;
    dull.set(1400);
    return render(0.45, 1.0, [=](double t) mutable {
        double hz = 45 + 110 * decay(t, 0.04);
        double body = vl::tanh(2.5 * tone.sine(hz)) * attack_decay(t, 0.002, 0.12);
        double hit = dull.low(noise.next()) * decay(t, 0.025);
        return (body + 1.2 * hit) * fade_out(t, 0.45, 0.08);
    });
}

// A bone wall's warning marker changes colour. It repeats every 9 to 11
// frames, so it is over well within 9.
std::vector<float> bone_kuang() {
    Osc a, b;
    OnePole soft;
    soft.set(5000);
    return render(0.12, 1.0, [=](double t) mutable {
        double clang = soft.low(a.pulse(660, 0.5)) * (0.6 + 0.4 * b.sine(990));
        return clang * attack_decay(t, 0.002, 0.04) * fade_out(t, 0.12, 0.03);
    });
}

// Bone walls slide into the box: a rising rattle over a low rumble.
std::vector<float> bone_wall() {
    Osc rumble, rattle;
    Noise noise(41);
    Svf band;
    return render(0.6, 1.0, [=](double t) mutable {
        band.set(400 * exp_fast(kLn4 * t / 0.6), 4);
        band.run(noise.next());
        double clacks = 0.5 + 0.5 * rattle.pulse(30 + 20 * t, 0.3);
        double env = attack_decay(t, 0.03, 0.3) * fade_out(t, 0.6, 0.1);
        return (band.bp * 2.5 * clacks + 0.35 * rumble.pulse(80, 0.5)) * env;
    });
}

// A blaster appears and charges: a tone rising under an opening filter,
// its tremolo quickening.
std::vector<float> gb_start() {
    Osc tone, shake;
    Svf filter;
    return render(0.7, 1.0, [=](double t) mutable {
        double k = t / 0.7;
        filter.set(500 + 3500 * k * k, 2);
        filter.run(tone.saw(200 + 500 * k * k));
        double tremolo = 0.7 + 0.3 * shake.sine(12 + 30 * k);
        return filter.lp * tremolo * attack_decay(t, 0.05, 10) * fade_out(t, 0.7, 0.06);
    });
}

// A beam fires: a roar of noise whose filter falls, over a low drone.
std::vector<float> light() {
    Osc drone, sub;
    Noise noise(53);
    Svf filter;
    return render(1.3, 1.0, [=](double t) mutable {
        filter.set(600 + 7400 * decay(t, 0.25), 0.9);
        filter.run(noise.next());
        double low = 0.5 * drone.saw(55) + 0.5 * sub.sine(110);
        return (filter.lp + 0.45 * low) * attack_decay(t, 0.005, 0.4) * fade_out(t, 1.3, 0.3);
    });
}

// A spear launches: a quick falling zip.
std::vector<float> biu() {
    Osc tone;
    Noise noise(61);
    return render(0.22, 1.0, [=](double t) mutable {
        double hz = 400 + 1800 * decay(t, 0.05);
        double zip = tone.tri(hz) + 0.1 * noise.next() * decay(t, 0.02);
        return zip * attack_decay(t, 0.002, 0.07) * fade_out(t, 0.22, 0.04);
    });
}

// The slash ends: a struck metal plate.
std::vector<float> deng() {
    Osc p[4];
    Noise noise(67);
    return render(0.5, 1.0, [=](double t) mutable {
        double hz = 220;
        double plate = p[0].sine(hz) * decay(t, 0.18) + 0.6 * p[1].sine(hz * 2.41) * decay(t, 0.1) +
                       0.4 * p[2].sine(hz * 3.93) * decay(t, 0.06) + 0.25 * p[3].sine(hz * 5.8) * decay(t, 0.03);
        double click = noise.next() * decay(t, 0.003);
        return (plate + 0.5 * click) * fade_out(t, 0.5, 0.1);
    });
}

// The slash cuts: a swish of falling noise with a blade's ring.
std::vector<float> dao() {
    Osc ring;
    Noise noise(71);
    Svf band;
    return render(0.3, 1.0, [=](double t) mutable {
        band.set(800 + 2400 * decay(t, 0.05), 2.5);
        band.run(noise.next());
        double swish = band.bp * attack_decay(t, 0.01, 0.06);
        double blade = 0.25 * ring.sine(3200) * decay(t, 0.08);
        return (2 * swish + blade) * fade_out(t, 0.3, 0.05);
    });
}

// The boss swings an arm: a soft whoosh that rises and falls.
std::vector<float> huishou() {
    Noise noise(79);
    Svf band;
    return render(0.32, 1.0, [=](double t) mutable {
        double arc = sin_turns(0.5 * t / 0.32);
        band.set(500 + 900 * arc, 1.8);
        band.run(noise.next());
        return band.bp * arc * arc;
    });
}

// A black cut: a sharp swipe with a low thud.
std::vector<float> shua() {
    Osc thud;
    Noise noise(83);
    Svf air;
    air.set(2500, 0.8);
    return render(0.25, 1.0, [=](double t) mutable {
        air.run(noise.next());
        double swipe = air.hp * attack_decay(t, 0.004, 0.05);
        double low = thud.sine(90) * decay(t, 0.04);
        return (swipe + 0.6 * low) * fade_out(t, 0.25, 0.05);
    });
}

// The boss runs away: quickening footsteps under a rising whistle.
std::vector<float> run() {
    Osc whistle, step;
    Noise noise(89);
    OnePole dull;
    dull.set(900);
    // Step times, each gap shorter than the last.
    std::array<double, 9> steps{};
    double at = 0, gap = 0.12;
    for (auto& s : steps) {
        s = at;
        at += gap;
        gap *= 0.9;
    }
    return render(0.9, 1.0, [=](double t) mutable {
        double feet = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            double local = t - steps[i];
            if (local >= 0 && local < 0.05) feet += decay(local, 0.012) * (1 + 0.1 * static_cast<double>(i));
        }
        double tap = dull.low(noise.next()) * 3 + 0.3 * step.sine(140 + 400 * t);
        double rise = 0.25 * whistle.sine(400 + 1000 * t / 0.9) * std::min(1.0, t / 0.3);
        return (feet * tap + rise) * fade_out(t, 0.9, 0.15);
    });
}

// The title sting: a quick rising arpeggio into a held chord with a ringing
// top note.
std::vector<float> start() {
    constexpr std::array<double, 5> arpeggio{62, 65, 69, 74, 76};  // D F A D E
    constexpr std::array<double, 4> chord{50, 57, 62, 65};          // D A D F
    std::array<double, 5> arp_hz{};
    std::array<double, 4> chord_hz{};
    for (std::size_t i = 0; i < arp_hz.size(); ++i) arp_hz[i] = midi_hz(arpeggio[i]);
    for (std::size_t i = 0; i < chord_hz.size(); ++i) chord_hz[i] = midi_hz(chord[i]);
    Osc lead[5], pad[4][2];
    OnePole warm;
    warm.set(3000);
    return render(1.9, 1.0, [=](double t) mutable {
        double v = 0;
        for (std::size_t i = 0; i < arp_hz.size(); ++i) {
            double local = t - 0.07 * static_cast<double>(i);
            double hold = i + 1 == arp_hz.size() ? 0.7 : 0.14;
            if (local < 0 || local > 10 * hold) continue;  // silent before and long after
            v += 0.5 * lead[i].pulse(arp_hz[i], 0.25) * attack_decay(local, 0.003, hold);
        }
        double chord_at = 0.28;
        if (t > chord_at) {
            double swell = attack_decay(t - chord_at, 0.03, 0.6);
            for (std::size_t i = 0; i < chord_hz.size(); ++i)
                v += 0.18 * (pad[i][0].saw(chord_hz[i] * 1.003) + pad[i][1].saw(chord_hz[i] * 0.997)) * swell;
        }
        return warm.low(v) * fade_out(t, 1.9, 0.4);
    });
}

// The heart cracks: a sharp snap with a short crackle.
std::vector<float> crack() {
    Osc snap;
    Noise noise(97);
    Svf air;
    air.set(3500, 1.2);
    return render(0.25, 1.0, [=](double t) mutable {
        air.run(noise.next());
        double crackle = 0;
        for (double at : {0.0, 0.018, 0.041, 0.07}) {
            double local = t - at;
            if (local >= 0) crackle += decay(local, 0.005);
        }
        double tone = 0.4 * snap.pulse(1800, 0.5) * decay(t, 0.02);
        return (air.bp * 2 * crackle + tone) * fade_out(t, 0.25, 0.05);
    });
}

// The heart breaks in two: a falling crunch.
std::vector<float> die() {
    Osc tone;
    Noise noise(101);
    OnePole dull;
    dull.set(1800);
    return render(0.6, 1.0, [=](double t) mutable {
        double hz = 110 + 330 * decay(t, 0.08);
        double body = tone.pulse(hz, 0.5) * attack_decay(t, 0.002, 0.15);
        double crunch = dull.low(noise.next()) * 2 * decay(t, 0.06);
        return (0.6 * body + crunch) * fade_out(t, 0.6, 0.1);
    });
}

// The broken heart scatters into shards: glassy pings spread over a swoosh.
std::vector<float> die2() {
    struct Ping { double at, hz; };
    std::array<Ping, 12> pings{};
    Noise pick(103);
    for (std::size_t i = 0; i < pings.size(); ++i) {
        double spread = 0.5 * (pick.next() + 1) * 0.05;
        pings[i] = {0.05 * static_cast<double>(i) + spread, 1800 + 1400 * 0.5 * (pick.next() + 1)};
    }
    Osc tones[12];
    Noise noise(107);
    Svf air;
    air.set(5000, 0.9);
    return render(1.0, 1.0, [=](double t) mutable {
        double glass = 0;
        for (std::size_t i = 0; i < pings.size(); ++i) {
            double local = t - pings[i].at;
            if (local >= 0 && local < 0.45) glass += tones[i].sine(pings[i].hz) * decay(local, 0.07);
        }
        air.run(noise.next());
        double swoosh = air.bp * attack_decay(t, 0.02, 0.15);
        return (0.4 * glass + swoosh) * fade_out(t, 1.0, 0.2);
    });
}

// The three text voices: tiny blips, told apart by pitch and timbre. Typing
// blips come every 3 to 10 frames, so each ends within 3.

// Menu results: a high, thin pulse.
std::vector<float> voice_menu() {
    Osc tone;
    OnePole soft;
    soft.set(6000);
    return render(0.035, 1.0, [=](double t) mutable {
        return soft.low(tone.pulse(1200, 0.125)) * fade_out(t, 0.035, 0.012) * std::min(1.0, t / 0.001);
    });
}

// Narration: a mellow mid triangle.
std::vector<float> voice_narration() {
    Osc tone;
    return render(0.04, 1.0, [=](double t) mutable {
        return tone.tri(523.25) * fade_out(t, 0.04, 0.015) * std::min(1.0, t / 0.002);
    });
}

// The boss: a low buzz that sags in pitch.
std::vector<float> voice_boss() {
    Osc tone;
    OnePole soft;
    soft.set(1500);
    return render(0.05, 1.0, [=](double t) mutable {
        double hz = 150 * (1 + 0.15 * decay(t, 0.015));
        return soft.low(tone.saw(hz)) * fade_out(t, 0.05, 0.015) * std::min(1.0, t / 0.002);
    });
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)();
    double gain;
};

// Levels, set by ear against the music: short cues sit just above it, the
// big hits (slams, beams, the heart breaking) stand out. Measured over a whole
// game, the effects sit about 4 LU over the music (tests/audio/balance_test).
constexpr Recipe kEffects[] = {
    {"hurt", hurt, 0.154},
    {"di", di, 0.154},
    {"bi", bi, 0.175},
    {"bing", bing, 0.224},
    {"blue_s", blue_s, 0.21},
    {"peng", peng, 0.294},
    {"bone_kuang", bone_kuang, 0.168},
    {"bone_wall", bone_wall, 0.238},
    {"gb_start", gb_start, 0.196},
    {"light", light, 0.28},
    {"biu", biu, 0.196},
    {"deng", deng, 0.266},
    {"dao", dao, 0.238},
    {"huishou", huishou, 0.21},
    {"shua", shua, 0.238},
    {"run", run, 0.252},
    {"start", start, 0.294},
    {"crack", crack, 0.294},
    {"die", die, 0.294},
    {"die2", die2, 0.28},
    {"voice_menu", voice_menu, 0.112},
    {"voice_narration", voice_narration, 0.154},
    {"voice_boss", voice_boss, 0.168},
};

}  // namespace

void add_sounds(Assets& assets) {
    for (const auto& r : kEffects) {
        Sound s;
        s.name = r.name;
        // Made when first played (or read), not at start-up.
        s.samples = SoundSamples::made_by(r.make);
        s.gain = r.gain;
        assets.add(std::move(s));
    }
    assets.add(make_bjm());
}

}  // namespace vl
