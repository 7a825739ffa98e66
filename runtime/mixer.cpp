// The mixer: fixed sets of voices fed by play and stop requests, summed
// through a look-ahead limiter into mono samples.
#include "runtime/audio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <thread>

#include "runtime/mixer_limiter.h"

namespace vl {

namespace {

// Effects and music compete for separate voices: the battle music is played
// once at the lowest priority, so if it shared the effects' voices a storm of
// hits would steal its voice and the music would be gone for the rest of the
// battle. Each group keeps its own gain for volume settings.
enum Group { kEffects, kMusic, kGroups };

constexpr int kMusicVoices = 2;

// Long pieces are rendered while they play; those are the music.
Group group_of(const Sound& s) { return s.stream ? kMusic : kEffects; }

struct Voice {
    const Sound* sound = nullptr;  // null while the voice is free
    int priority = 0;
    std::uint64_t started = 0;     // play order, to find the oldest
    std::size_t position = 0;      // next sample of a sound that keeps its samples
    std::unique_ptr<SoundVoice> stream;

    void free() {
        sound = nullptr;
        stream.reset();
    }
};

}  // namespace

struct Mixer::Impl {
    const Assets& assets;
    std::array<std::vector<Voice>, kGroups> voices;
    std::array<float, kGroups> group_gain{1.0f, 1.0f};
    std::uint64_t plays = 0;
    // The effects asked for in the last frame and in this one.
    std::set<const Sound*> asked_before, asked_now;
    std::vector<float> scratch;
    Limiter limiter;

    // The effects' samples are made on a thread of their own as soon as there
    // is a mixer, while the window opens and the first frame is drawn; the
    // first frame's requests wait for it to finish, so from then on every
    // sample exists and the audio thread never synthesises.
    std::thread warm;

    Impl(const Assets& a, int effect_voices) : assets(a) {
        voices[kEffects].resize(static_cast<std::size_t>(std::max(effect_voices, 1)));
        voices[kMusic].resize(kMusicVoices);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A browser page without threads makes them here (or has made them
        // already, while it waited for the player).
        make_sound_samples(a);
#else
        warm = std::thread([&a] { make_sound_samples(a); });
#endif
    }
    ~Impl() {
        if (warm.joinable()) warm.join();
    }

    // A free voice, else the busy voice of the lowest priority below `priority`
    // (the oldest of several), else none.
    static Voice* choose(std::vector<Voice>& pool, int priority) {
        for (auto& v : pool)
            if (!v.sound) return &v;
        Voice* chosen = nullptr;
        for (auto& v : pool) {
            if (v.priority >= priority) continue;
            if (!chosen || v.priority < chosen->priority ||
                (v.priority == chosen->priority && v.started < chosen->started))
                chosen = &v;
        }
        return chosen;
    }

    bool playing(const Sound& sound) const {
        for (const auto& v : voices[group_of(sound)])
            if (v.sound == &sound) return true;
        return false;
    }

    void play(const Sound& sound, int priority) {
        // An effect asked for again in the very next frame while it still
        // sounds (a heart held against a bone asks for `hurt` every frame)
        // lets the playing one run on: a new play starts once it has ended,
        // so the contact is heard as hits, not as a drone of restarts at the
        // audio buffer's rate. Plays in one frame still sound together, and a
        // sound asked for every few frames (a typing voice) is never held back.
        if (!sound.stream) {
            const bool again = asked_before.count(&sound) > 0;
            asked_now.insert(&sound);
            if (again && playing(sound)) return;
        }
        Voice* v = choose(voices[group_of(sound)], priority);
        if (!v) return;
        v->free();
        v->sound = &sound;
        v->priority = priority;
        v->started = ++plays;
        v->position = 0;
        if (sound.stream) v->stream = sound.stream();
    }

    void stop(std::string_view name) {
        for (auto& pool : voices)
            for (auto& v : pool)
                if (v.sound && v.sound->name == name) v.free();
    }

    // Adds the voice's next n samples into out; frees the voice when it ends.
    void mix(Voice& v, float gain, float* out, std::size_t n) {
        gain *= static_cast<float>(v.sound->gain);
        if (v.stream) {
            scratch.resize(n);
            std::size_t got = v.stream->render(scratch.data(), n);
            for (std::size_t i = 0; i < got; ++i) out[i] += gain * scratch[i];
            if (got < n) v.free();
            return;
        }
        static const std::vector<float> none;
        const auto& s = v.sound->samples ? *v.sound->samples : none;
        std::size_t take = std::min(s.size() - std::min(v.position, s.size()), n);
        for (std::size_t i = 0; i < take; ++i) out[i] += gain * s[v.position + i];
        v.position += take;
        if (v.position >= s.size()) v.free();
    }
};

Mixer::Mixer(const Assets& assets, int voices) : impl_(std::make_unique<Impl>(assets, voices)) {}
Mixer::~Mixer() = default;

void Mixer::apply(const std::vector<SoundEvent>& events) {
    if (impl_->warm.joinable()) impl_->warm.join();
    impl_->asked_before.swap(impl_->asked_now);
    impl_->asked_now.clear();
    for (const auto& e : events) {
        if (e.type == SoundEvent::Type::Stop) {
            impl_->stop(e.name);
        } else if (const Sound* s = impl_->assets.find_sound(e.name)) {
            impl_->play(*s, e.priority);
        }
        // A play of a name with no sound does nothing, like any failed
        // condition in the game.
    }
}

void make_sound_samples(const Assets& assets) {
    for (const Sound& s : assets.sounds())
        if (s.samples) (void)s.samples->size();
}

float volume_gain(int volume) {
    const float v = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    return v * v;
}

void Mixer::set_volumes(const Volumes& volumes) {
    impl_->group_gain[kMusic] = volumes.mute ? 0.0f : volume_gain(volumes.music);
    impl_->group_gain[kEffects] = volumes.mute ? 0.0f : volume_gain(volumes.sound);
}

void Mixer::render(float* out, std::size_t n) {
    std::fill(out, out + n, 0.0f);
    for (int g = 0; g < kGroups; ++g)
        for (auto& v : impl_->voices[g])
            if (v.sound) impl_->mix(v, impl_->group_gain[g], out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = impl_->limiter.process(out[i]);
}

}  // namespace vl
