// Sound output: the mixer turns the world's play and stop requests into
// samples; the audio device (when there is one) pulls them from it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/assets.h"
#include "runtime/world.h"

namespace vl {

class Mixer {
public:
    explicit Mixer(const Assets& assets, int voices = 32);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Applies one frame's requests, in order: a play starts a voice (taking
    // the voice of the lowest priority below its own when all are busy, or
    // being dropped); a stop ends every play of that sound.
    void apply(const std::vector<SoundEvent>& events);
    // Mixes the next n mono samples at 44100 Hz into out (overwriting it).
    void render(float* out, std::size_t n);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The SDL audio device, pulling from a mixer. open() returns nullptr when the
// machine has no audio device; the game then runs silent.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Hands a frame's requests to the mixer under the device's lock.
    virtual void apply(const std::vector<SoundEvent>& events) = 0;
    static std::unique_ptr<AudioDevice> open(const Assets& assets);
};

}  // namespace vl
