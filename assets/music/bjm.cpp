// The instruments of the battle music and the voice that plays its score,
// one sample at a time, while the music is heard.
#include "assets/music/bjm.h"

#include <algorithm>
#include <memory>

#include "assets/music/score.h"
#include "assets/sounds/synth.h"

namespace vl {

namespace {

using namespace synth;
using music::Instrument;
using music::Note;
using music::Score;

// How long the last chord rings after the last bar.
constexpr double kTailSeconds = 3.0;
// The instruments' sum peaks near 1.4 at its busiest; this keeps the
// voice's samples within [-1, 1] with room to spare.
constexpr double kLevel = 0.6;

struct Adsr {
    double attack, decay, sustain, release;  // seconds, seconds, level, seconds
};

// An attack-decay-sustain-release envelope for a note held `gate` samples,
// stepped one sample at a time; after the gate it falls exponentially from
// wherever it was.
class Envelope {
public:
    Envelope() = default;
    Envelope(const Adsr& e, std::int64_t gate)
        : attack_(std::max(1.0, e.attack * kRate)),
          sustain_(e.sustain),
          decay_step_(exp_fast(-1.0 / (e.decay * kRate))),
          release_step_(exp_fast(-1.0 / (e.release * kRate))),
          gate_(gate) {}

    double next() {
        if (n_ >= gate_) return level_ *= release_step_;
        double at = static_cast<double>(n_++);
        if (at < attack_) return level_ = at / attack_;
        level_ = sustain_ + (1 - sustain_) * fall_;
        fall_ *= decay_step_;
        return level_;
    }

private:
    double attack_ = 1, sustain_ = 0, decay_step_ = 0, release_step_ = 0;
    std::int64_t gate_ = 0, n_ = 0;
    double level_ = 0, fall_ = 1;
};

constexpr Adsr kLeadEnv{0.005, 0.15, 0.6, 0.08};
constexpr Adsr kArpEnv{0.002, 0.05, 0.2, 0.03};
constexpr Adsr kBassEnv{0.003, 0.12, 0.7, 0.03};
constexpr Adsr kPadEnv{0.3, 0.8, 0.85, 0.5};

// One sounding note with its own oscillators, filters and noise.
class Playing {
public:
    Playing(const Note& n, std::uint32_t seed) : note_(&n), noise_(seed) {
        hz_ = midi_hz(n.pitch);
        gate_ = static_cast<double>(n.length) / kRate;
        double life = 0;
        auto tonal = [&](const Adsr& e) {
            env_ = Envelope(e, n.length);
            life = gate_ + 6 * e.release;
        };
        switch (n.instrument) {
            case Instrument::Lead:
            case Instrument::Echo: tonal(kLeadEnv); break;
            case Instrument::Arp: tonal(kArpEnv); break;
            case Instrument::Bass: tonal(kBassEnv); break;
            case Instrument::Pad: tonal(kPadEnv); break;
            case Instrument::Kick: life = 0.4; break;
            case Instrument::Snare: life = 0.3; break;
            case Instrument::Hat: life = 0.1; break;
            case Instrument::OpenHat: life = 0.45; break;
            case Instrument::Crash: life = 2.5; break;
        }
        life_ = static_cast<std::int64_t>(life * kRate);
        switch (n.instrument) {
            case Instrument::Lead: f1_.set(3200); break;
            case Instrument::Echo: f1_.set(1800); break;
            case Instrument::Arp: f1_.set(4000); break;
            case Instrument::Pad: f1_.set(1100), f2_.set(1100); break;
            case Instrument::Snare: f1_.set(900); break;
            case Instrument::Hat:
            case Instrument::OpenHat: svf_.set(7500, 0.7); break;
            case Instrument::Crash: svf_.set(3500, 0.6); break;
            default: break;
        }
    }

    bool done() const { return t_ >= life_; }

    double next() {
        if (done()) return 0.0;
        double t = static_cast<double>(t_++) / kRate;
        double v = note_->velocity;
        switch (note_->instrument) {
            case Instrument::Lead: {
                double vibrato = 1 + 0.004 * sin_turns(5.5 * t) * std::clamp((t - 0.12) / 0.2, 0.0, 1.0);
                double hz = hz_ * vibrato;
                double tone = 0.7 * o_[0].pulse(hz, 0.3) + 0.3 * o_[1].saw(hz);
                return 0.26 * v * f1_.low(tone) * env_.next();
            }
            case Instrument::Echo: {
                double tone = o_[0].tri(hz_) + 0.3 * o_[1].pulse(hz_, 0.5);
                return 0.11 * v * f1_.low(tone) * env_.next();
            }
            case Instrument::Arp:
                return 0.07 * v * f1_.low(o_[0].pulse(hz_, 0.125)) * env_.next();
            case Instrument::Bass: {
                svf_.set(300 + 1400 * exp_fast(-t / 0.06), 1.4);
                svf_.run(0.6 * o_[0].saw(hz_) + 0.5 * o_[1].pulse(hz_, 0.5));
                return 0.30 * v * svf_.lp * env_.next();
            }
            case Instrument::Pad: {
                double tone = o_[0].saw(hz_ * 1.004) + o_[1].saw(hz_ * 0.996);
                return 0.05 * v * f2_.low(f1_.low(tone)) * env_.next();
            }
            case Instrument::Kick: {
                double hz = 48 + 110 * exp_fast(-t / 0.025);
                double body = o_[0].sine(hz) * exp_fast(-t / 0.16);
                double click = 0.3 * noise_.next() * exp_fast(-t / 0.002);
                return 0.55 * v * (body + click) * fade_out(t, 0.4, 0.05);
            }
            case Instrument::Snare: {
                double rattle = f1_.high(noise_.next()) * exp_fast(-t / 0.09);
                double body = 0.5 * o_[0].sine(185) * exp_fast(-t / 0.04);
                return 0.30 * v * (0.7 * rattle + body) * fade_out(t, 0.3, 0.05);
            }
            case Instrument::Hat:
            case Instrument::OpenHat: {
                svf_.run(noise_.next());
                bool open = note_->instrument == Instrument::OpenHat;
                double env = exp_fast(-t / (open ? 0.11 : 0.022));
                return (open ? 0.08 : 0.12) * v * svf_.hp * env * fade_out(t, open ? 0.45 : 0.1, 0.03);
            }
            case Instrument::Crash: {
                svf_.run(noise_.next());
                return 0.14 * v * (svf_.hp + 0.5 * svf_.bp) * exp_fast(-t / 0.55) * fade_out(t, 2.5, 0.5);
            }
        }
        return 0.0;
    }

private:
    const Note* note_;
    Noise noise_;
    double hz_ = 0, gate_ = 0;
    std::int64_t t_ = 0, life_ = 0;
    Osc o_[2];
    Envelope env_;
    OnePole f1_, f2_;
    Svf svf_;
};

// A play of the music: walks the score, starting each note at its sample and
// summing the notes that sound. Every note advances one sample at a time, so
// the samples do not depend on the block sizes asked for.
class BjmVoice final : public SoundVoice {
public:
    explicit BjmVoice(std::shared_ptr<const Score> score)
        : score_(std::move(score)),
          end_(score_->length + static_cast<std::int64_t>(kTailSeconds * kRate)) {}

    std::size_t render(float* out, std::size_t n) override {
        const auto& notes = score_->notes;
        std::size_t i = 0;
        for (; i < n && pos_ < end_; ++i, ++pos_) {
            while (next_ < notes.size() && notes[next_].start <= pos_) {
                // Each note's noise has its own seed, from its place in the score.
                playing_.emplace_back(notes[next_], 0x2545F491u * static_cast<std::uint32_t>(next_ + 1));
                ++next_;
            }
            double sum = 0;
            for (auto& p : playing_) sum += p.next();
            out[i] = static_cast<float>(kLevel * sum);
            // Finished notes add nothing; sweep them often so a large block
            // does not drag them all along.
            if ((pos_ & 255) == 255) std::erase_if(playing_, [](const Playing& p) { return p.done(); });
        }
        return i;
    }

private:
    std::shared_ptr<const Score> score_;
    std::int64_t end_;
    std::int64_t pos_ = 0;
    std::size_t next_ = 0;
    std::vector<Playing> playing_;
};

}  // namespace

Sound make_bjm() {
    auto score = std::make_shared<const Score>(music::compose_bjm());
    Sound s;
    s.name = "bjm";
    s.stream = [score] { return std::make_unique<BjmVoice>(score); };
    s.gain = 0.70;  // peaks about 0.57: with the loudest effect over it, still under the limiter
    return s;
}

}  // namespace vl
