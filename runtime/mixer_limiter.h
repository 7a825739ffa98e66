// The mixer's output stage: a look-ahead peak limiter that keeps the sum of
// many voices below full scale without the harsh edges of clipping.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vl {

// Each sample's needed gain (threshold / |x| for a sample above the
// threshold) is held for kLookahead samples, released slowly, and smoothed by
// a moving average of the same length, while the signal is delayed by
// kLookahead - 1 samples. Every gain in the average's window has already seen
// the peak, so the gain reaches the peak's need exactly when the peak is
// played: the output never exceeds the threshold, and the gain moves in ramps
// rather than steps. All state advances one sample at a time, so the output
// does not depend on how the stream is cut into blocks.
class Limiter {
public:
    static constexpr std::size_t kLookahead = 128;  // about 2.9 ms
    static constexpr float kThreshold = 0.89f;      // about -1 dB below full scale

    float process(float x) {
        float need = std::abs(x) > kThreshold ? kThreshold / std::abs(x) : 1.0f;
        float held = hold(need);
        // Falls at once, rises back over roughly 60 ms.
        gain_ = held < gain_ ? held : gain_ + (held - gain_) * kRelease;
        sum_ += static_cast<double>(gain_) - smooth_[pos_];
        smooth_[pos_] = gain_;
        pos_ = (pos_ + 1) % kLookahead;
        float delayed = delay_[delay_pos_];
        delay_[delay_pos_] = x;
        delay_pos_ = (delay_pos_ + 1) % delay_.size();
        // Rounding in the running sum must not lift the gain above the held
        // need, so the product is clamped as a last guard.
        float y = delayed * static_cast<float>(sum_ / kLookahead);
        return std::clamp(y, -kThreshold, kThreshold);
    }

private:
    static constexpr float kRelease = 1.0f / 2600.0f;

    // The smallest need among the last kLookahead samples: a queue of the
    // needs that may still become the smallest, rising from front to back.
    float hold(float need) {
        ++now_;
        while (count_ > 0 && queue_[(head_ + count_ - 1) % kLookahead].need >= need) --count_;
        queue_[(head_ + count_) % kLookahead] = {now_, need};
        ++count_;
        if (queue_[head_].at + kLookahead <= now_) {
            head_ = (head_ + 1) % kLookahead;
            --count_;
        }
        return queue_[head_].need;
    }

    struct Need {
        std::uint64_t at = 0;
        float need = 1.0f;
    };
    std::array<Need, kLookahead> queue_{};
    std::size_t head_ = 0, count_ = 0;
    std::uint64_t now_ = 0;

    std::array<float, kLookahead> smooth_ = ones();
    std::array<float, kLookahead - 1> delay_{};
    double sum_ = kLookahead;
    float gain_ = 1.0f;
    std::size_t pos_ = 0;
    std::size_t delay_pos_ = 0;

    static constexpr std::array<float, kLookahead> ones() {
        std::array<float, kLookahead> a{};
        a.fill(1.0f);
        return a;
    }
};

}  // namespace vl
