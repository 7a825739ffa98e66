// The mixer's 44100 samples a second at the rate of the page's sound output
// (48000 on most machines), by linear interpolation between neighbouring
// samples: the same sound, neither faster nor slower.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

class Resampler {
public:
    Resampler(int from_rate, int to_rate) : from_(from_rate), to_(to_rate) {}

    // Writes n output samples, taking input samples from next() as needed.
    template <class Next>
    void produce(float* out, std::size_t n, Next&& next) {
        if (!primed_) {
            a_ = next();
            b_ = next();
            primed_ = true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = a_ + (b_ - a_) * static_cast<float>(phase_) / static_cast<float>(to_);
            // The position moves by from/to input samples an output sample,
            // kept as a whole fraction so it never drifts.
            phase_ += from_;
            while (phase_ >= to_) {
                phase_ -= to_;
                a_ = b_;
                b_ = next();
            }
        }
    }

private:
    std::int64_t from_, to_;
    std::int64_t phase_ = 0;  // in 1/to of an input sample, past a_
    float a_ = 0, b_ = 0;
    bool primed_ = false;
};

}  // namespace vl
