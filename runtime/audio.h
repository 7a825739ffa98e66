// Sound output: the mixer turns the world's play and stop requests into
// samples; the audio device (when there is one) pulls them from it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/assets.h"
#include "runtime/world.h"

namespace vl {

// The player's loudness settings, 0 to 100 each (--music-volume,
// --sound-volume, --mute). The music is every streamed piece, the sound
// effects everything else.
struct Volumes {
    int music = 100;
    int sound = 100;
    bool mute = false;
};

// The gain of a volume setting: its square, so equal steps of the setting
// sound like roughly equal steps of loudness (50 is a quarter of the
// amplitude, about 12 dB down). 0 is silence; out-of-range settings are
// clamped.
float volume_gain(int volume);

// Makes the samples of every sound that keeps them (the effects), which are
// otherwise made on their first play; a mixer does this as it starts.
void make_sound_samples(const Assets& assets);

class Mixer {
public:
    explicit Mixer(const Assets& assets, int voices = 32);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Applies one frame's requests, in order: a play starts a voice (taking
    // the voice of the lowest priority below its own when all are busy, or
    // being dropped); a stop ends every play of that sound. Called once every
    // frame, with or without requests: an effect asked for in consecutive
    // frames while it still sounds is not started again.
    void apply(const std::vector<SoundEvent>& events);
    // Mixes the next n mono samples at 44100 Hz into out (overwriting it).
    void render(float* out, std::size_t n);
    // Sets the music's and the effects' gains from the settings; muted, both
    // are silent. Takes effect from the next sample rendered.
    void set_volumes(const Volumes& volumes);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The SDL audio device, pulling from a mixer. open() returns nullptr when the
// machine has no audio device; the game then runs silent. A device that goes
// away while the game runs (headphones unplugged) is reopened on whatever
// device is there; while there is none the mixer keeps time silently, so the
// music goes on where it would have been.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Hands a frame's requests to the mixer under the device's lock; called
    // once every frame, with or without requests.
    virtual void apply(const std::vector<SoundEvent>& events) = 0;
    // Holds the sound while the game is paused, and lets it go on.
    virtual void pause(bool paused) = 0;
    // The player changed a volume in play.
    virtual void set_volumes(const Volumes&) {}
    static std::unique_ptr<AudioDevice> open(const Assets& assets, const Volumes& volumes);
};

}  // namespace vl
