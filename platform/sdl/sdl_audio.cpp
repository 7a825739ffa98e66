// The SDL audio device: a mono float stream at 44100 Hz pulled from a mixer
// on SDL's audio thread, reopened when the device goes away.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "runtime/audio.h"

namespace vl {

namespace {

// The sound libraries under SDL (ALSA above all) print their own complaints
// on standard error when there is no sound card, eight lines or more, and
// again at every attempt to reopen one. Their standard error goes nowhere
// while a device is being opened; the program says in one line of its own
// what it means for the player.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(const Assets& assets, const Volumes& volumes) : mixer_(assets) { mixer_.set_volumes(volumes); }

    bool init() {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        return open_device();
    }

    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void apply(const std::vector<SoundEvent>& events) override {
        // A device that was unplugged stops; SDL no longer pulls from it.
        if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            start_silent_clock();
        }
        if (device_ == 0) {
            keep_time_silently();
            mixer_.apply(events);
            const Uint64 now = SDL_GetTicks64();
            if (now - last_attempt_ms_ >= kRetryMs) {
                last_attempt_ms_ = now;
                QuietStderr quiet;
                open_device();
            }
            return;
        }
        SDL_LockAudioDevice(device_);
        mixer_.apply(events);
        SDL_UnlockAudioDevice(device_);
    }

    void pause(bool paused) override {
        if (paused == paused_) return;
        if (device_ == 0 && paused) keep_time_silently();
        paused_ = paused;
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
        if (device_ == 0 && !paused) start_silent_clock();
    }

    void set_volumes(const Volumes& volumes) override {
        if (device_ != 0) SDL_LockAudioDevice(device_);
        mixer_.set_volumes(volumes);
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

private:
    static constexpr Uint64 kRetryMs = 2000;

    bool open_device() {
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
        SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
        return true;
    }

    // Without a device the mixer is run into the void at the pace of the
    // clock, so sounds end and the music moves on as if they were heard, and
    // a reopened device picks them up where they are now.
    void start_silent_clock() {
        silent_since_ms_ = SDL_GetTicks64();
        silent_rendered_ = 0;
    }
    void keep_time_silently() {
        if (paused_) return;
        const Uint64 due = (SDL_GetTicks64() - silent_since_ms_) * Sound::kSampleRate / 1000;
        // A long stall (a message box) is caught up at most ten seconds at a time.
        Uint64 left = std::min<Uint64>(due - std::min(due, silent_rendered_), 10ull * Sound::kSampleRate);
        silent_rendered_ = std::max(silent_rendered_, due - left);
        while (left > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<Uint64>(left, scratch_.size()));
            mixer_.render(scratch_.data(), n);
            left -= n;
            silent_rendered_ += n;
        }
    }

    static void SDLCALL pull(void* self, Uint8* stream, int len) {
        auto* dev = static_cast<SdlAudioDevice*>(self);
        dev->mixer_.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
    }

    Mixer mixer_;
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    bool paused_ = false;
    Uint64 last_attempt_ms_ = 0;
    Uint64 silent_since_ms_ = 0;
    Uint64 silent_rendered_ = 0;
    std::vector<float> scratch_ = std::vector<float>(4096);
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(const Assets& assets, const Volumes& volumes) {
    if (volumes.mute) return nullptr;  // nothing to hear: no device, no mixing
    auto dev = std::make_unique<SdlAudioDevice>(assets, volumes);
    if (!dev->init()) return nullptr;
    return dev;
}

}  // namespace vl
