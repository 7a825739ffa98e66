// The SDL audio device: a mono float stream at 44100 Hz pulled from a mixer
// on SDL's audio thread.
#include <SDL.h>

#include "runtime/audio.h"

namespace vl {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(const Assets& assets) : mixer_(assets) {}

    bool open() {
        SDL_AudioSpec want{};
        want.freq = Sound::kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlAudioDevice::pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }

    void apply(const std::vector<SoundEvent>& events) override {
        if (events.empty()) return;
        SDL_LockAudioDevice(device_);
        mixer_.apply(events);
        SDL_UnlockAudioDevice(device_);
    }

private:
    static void SDLCALL pull(void* self, Uint8* stream, int len) {
        auto* dev = static_cast<SdlAudioDevice*>(self);
        dev->mixer_.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
    }

    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
};

// Keeps SDL's audio subsystem initialised for as long as a device lives.
class AudioSubsystem {
public:
    bool init() { return ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
    ~AudioSubsystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    bool ok_ = false;
};

class OwnedDevice final : public AudioDevice {
public:
    OwnedDevice(std::unique_ptr<AudioSubsystem> sub, std::unique_ptr<SdlAudioDevice> dev)
        : sub_(std::move(sub)), dev_(std::move(dev)) {}
    void apply(const std::vector<SoundEvent>& events) override { dev_->apply(events); }

private:
    std::unique_ptr<AudioSubsystem> sub_;  // declared first, so it is released last
    std::unique_ptr<SdlAudioDevice> dev_;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(const Assets& assets) {
    auto sub = std::make_unique<AudioSubsystem>();
    if (!sub->init()) return nullptr;
    auto dev = std::make_unique<SdlAudioDevice>(assets);
    if (!dev->open()) return nullptr;
    return std::make_unique<OwnedDevice>(std::move(sub), std::move(dev));
}

}  // namespace vl
