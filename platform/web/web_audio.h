// The page's audio device: the game's own mixer, resampled to the rate of
// the page's AudioContext and handed to its AudioWorklet (or
// ScriptProcessor) a little ahead of what is heard.
#pragma once

#include <memory>
#include <vector>

#include "platform/web/resampler.h"
#include "runtime/audio.h"

namespace vl {

class WebAudioDevice final : public AudioDevice {
public:
    // `rate` is the output's sample rate.
    WebAudioDevice(const Assets& assets, const Volumes& volumes, int rate);

    void apply(const std::vector<SoundEvent>& events) override;
    void pause(bool paused) override;
    // Tops the output up; the page calls it at every refresh, so the music
    // goes on while a message box holds the frames.
    void fill();

private:
    Mixer mixer_;
    Resampler resampler_;
    std::vector<float> in_, out_;
    std::size_t in_pos_ = 0;
    bool paused_ = false;
};

}  // namespace vl
