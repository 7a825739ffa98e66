// The mixer: a fixed set of voices fed by play and stop requests, summed
// through a smooth limiter into mono samples.
#include "runtime/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vl {

namespace {

struct Voice {
    const Sound* sound = nullptr;  // null when the voice is free
    int priority = 0;
    std::uint64_t started = 0;     // play order, for choosing the oldest
    std::size_t position = 0;      // next sample, for sounds that keep them
    std::unique_ptr<SoundVoice> stream;
};

}  // namespace

struct Mixer::Impl {
    const Assets& assets;
    std::vector<Voice> voices;
    std::uint64_t plays = 0;
    std::vector<float> scratch;

    Impl(const Assets& a, int n) : assets(a), voices(static_cast<std::size_t>(std::max(n, 1))) {}

    void play(const Sound& sound, int priority) {
        Voice* chosen = nullptr;
        for (auto& v : voices)
            if (!v.sound) { chosen = &v; break; }
        if (!chosen) {
            for (auto& v : voices) {
                if (v.priority >= priority) continue;
                if (!chosen || v.priority < chosen->priority ||
                    (v.priority == chosen->priority && v.started < chosen->started))
                    chosen = &v;
            }
        }
        if (!chosen) return;  // every voice is busy with a sound at least as important
        chosen->sound = &sound;
        chosen->priority = priority;
        chosen->started = ++plays;
        chosen->position = 0;
        chosen->stream = sound.stream ? sound.stream() : nullptr;
    }

    void stop(std::string_view name) {
        for (auto& v : voices)
            if (v.sound && v.sound->name == name) free(v);
    }

    static void free(Voice& v) {
        v.sound = nullptr;
        v.stream.reset();
    }

    // Adds the voice's next n samples into out; frees it when it ends.
    void mix(Voice& v, float* out, std::size_t n) {
        const float gain = static_cast<float>(v.sound->gain);
        if (v.stream) {
            scratch.resize(n);
            std::size_t got = v.stream->render(scratch.data(), n);
            for (std::size_t i = 0; i < got; ++i) out[i] += gain * scratch[i];
            if (got < n) free(v);
            return;
        }
        const auto& s = v.sound->samples;
        std::size_t left = s ? s->size() - std::min(v.position, s->size()) : 0;
        std::size_t take = std::min(left, n);
        for (std::size_t i = 0; i < take; ++i) out[i] += gain * (*s)[v.position + i];
        v.position += take;
        if (take == left) free(v);
    }
};

Mixer::Mixer(const Assets& assets, int voices) : impl_(std::make_unique<Impl>(assets, voices)) {}
Mixer::~Mixer() = default;

void Mixer::apply(const std::vector<SoundEvent>& events) {
    for (const auto& e : events) {
        if (e.type == SoundEvent::Type::Stop) {
            impl_->stop(e.name);
        } else if (const Sound* s = impl_->assets.find_sound(e.name)) {
            impl_->play(*s, e.priority);
        }
    }
}

void Mixer::render(float* out, std::size_t n) {
    std::fill(out, out + n, 0.0f);
    for (auto& v : impl_->voices)
        if (v.sound) impl_->mix(v, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace vl
