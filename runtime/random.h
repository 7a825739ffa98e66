// The game's only source of randomness: a seeded generator that is part of
// the world state, so a copied world draws the same numbers as its original.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vl {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed);

    // Uniform real in [lo, hi).
    double real(double lo, double hi);
    // Uniform whole number in [lo, hi], both ends included.
    long long integer(long long lo, long long hi);
    // One of the listed values, each equally likely.
    template <class T>
    T choose(std::initializer_list<T> values) {
        auto i = integer(0, static_cast<long long>(values.size()) - 1);
        return values.begin()[i];
    }

    std::uint64_t next_u64();
    std::uint64_t state_hash() const { return s_[0] ^ (s_[1] << 1) ^ (s_[2] << 2) ^ (s_[3] << 3); }

    bool operator==(const Random&) const = default;

private:
    std::uint64_t s_[4]{};  // xoshiro256**
};

}  // namespace vl
