// xoshiro256** seeded through splitmix64: small, fast and identical on every
// platform, unlike the standard library's distributions.
#include "runtime/random.h"

namespace vl {
namespace {
// Advances the caller's x as well as returning a mixed word, so repeated calls walk a sequence.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 63: a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // Four different counter values mix to four different words, so the state is never all zero,
    // from which next_u64 would return 0 forever.
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these updates fixes the sequence.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::real(double lo, double hi) {
    // The top 53 bits fit a double exactly.
    double unit = static_cast<double>(next_u64() >> 11) * 0x1.0p-53;  // [0, 1)
    return lo + (hi - lo) * unit;
}

long long Random::integer(long long lo, long long hi) {
    if (hi < lo) {
        long long t = lo;
        lo = hi;
        hi = t;
    }
    std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<long long>(next_u64());
    // Rejection keeps every value exactly equally likely.
    std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % span);
    std::uint64_t r;
    // limit is a multiple of span: for span 6 the top 4 values are redrawn, so one call may
    // advance the state more than once.
    do r = next_u64();
    while (r >= limit);
    return lo + static_cast<long long>(r % span);
}

}  // namespace vl
