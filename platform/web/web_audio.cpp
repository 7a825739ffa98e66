// The page's audio device.
#include "platform/web/web_audio.h"

#include <algorithm>

#include "platform/web/page_calls.h"

namespace vl {

// Each fill pulls mixer blocks of 512 samples through the resampler into out_, which caps one push
// at half a second (24000 samples at 48000).
WebAudioDevice::WebAudioDevice(const Assets& assets, const Volumes& volumes, int rate)
    : mixer_(assets), resampler_(Sound::kSampleRate, rate), in_(512), out_(static_cast<std::size_t>(rate / 2)) {
    mixer_.set_volumes(volumes);
    // Marks the block as used up, so the first sample asked for renders one.
    in_pos_ = in_.size();
}

void WebAudioDevice::apply(const std::vector<SoundEvent>& events) {
    mixer_.apply(events);
    fill();
}

void WebAudioDevice::pause(bool paused) {
    paused_ = paused;
    page_audio_pause(paused ? 1 : 0);
}

void WebAudioDevice::fill() {
    if (paused_) return;
    // Negatives become 0 before the cast, which would make them huge.
    const std::size_t n = std::min(out_.size(), static_cast<std::size_t>(std::max(0, page_audio_wanted())));
    if (n == 0) return;
    resampler_.produce(out_.data(), n, [&] {
        // Samples left in a block carry over to the next fill.
        if (in_pos_ == in_.size()) {
            mixer_.render(in_.data(), in_.size());
            in_pos_ = 0;
        }
        return in_[in_pos_++];
    });
    page_audio_push(out_.data(), static_cast<int>(n));
}

}  // namespace vl
