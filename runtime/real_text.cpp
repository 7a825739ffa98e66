// Shortest round-trip text by exact integer arithmetic: the double's
// rounding interval scaled by a power of ten so that it is at least 1 and less
// than 10 wide; the one multiple of 10 inside it, if any, is the shortest
// decimal, else the integer inside it nearest the value. Each scaled bound is
// a 128-bit power of ten (runtime/real_text_table.h) times the bound, rounded
// to odd, which keeps every comparison with an even integer exact. Reading
// goes through strtod, which rounds correctly on every C library.
#include "runtime/real_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/real_text_table.h"

namespace vl {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int q_min = -1074;  // the exponent of the subnormals' unit
constexpr u64 c_min = u64{1} << 52;  // the significand of a power of two

// floor(q log10 2), floor(log10(3/4 2^q)) and floor(e log2 10), exact over
// the exponents met here (tools/real_text_table.py checks them).
int floor_log10_pow2(int q) { return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083) >> 41); }
int floor_log10_three_quarters_pow2(int q) {
    return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083 - 274743187321) >> 41);
}
int floor_log2_pow10(int e) { return static_cast<int>((static_cast<std::int64_t>(e) * 913124641741) >> 38); }

// floor(g cp 2^-127), its lowest bit set when the product leaves a remainder:
// g = g1 2^63 + g0 is one above the true power, and the remainder it adds
// falls in the bits this leaves out.
u64 round_to_odd(u64 g1, u64 g0, u64 cp) {
    const u64 x1 = static_cast<u64>((u128{g0} * cp) >> 64);
    const u128 y = u128{g1} * cp;
    const u64 z = (static_cast<u64>(y) >> 1) + x1;
    const u64 vbp = static_cast<u64>(y >> 64) + (z >> 63);
    constexpr u64 low63 = (u64{1} << 63) - 1;
    return vbp | (((z & low63) + low63) >> 63);
}

// The shortest decimal f 10^k that reads back as c 2^q, the nearest to it of
// those (the even one on a tie).
struct Shortest {
    u64 f;
    int k;
};

Shortest shortest(u64 c, int q) {
    // The interval of reals that read as c 2^q, in quarters of 2^q: from cbl
    // to cbr, both ends in when c is even (a tie reads as the even one). A
    // power of two has its neighbour below half as far as the one above.
    const u64 out = c & 1;
    const u64 cb = c << 2;
    const u64 cbr = cb + 2;
    u64 cbl;
    int k;
    if (c != c_min || q == q_min) {
        cbl = cb - 2;
        k = floor_log10_pow2(q);
    } else {
        cbl = cb - 1;
        k = floor_log10_three_quarters_pow2(q);
    }
    // Scaled by 10^-k, the interval is 2^q 10^-k (or three quarters of it)
    // wide: at least 1 and less than 10.
    const int h = q + floor_log2_pow10(-k) + 2;
    const u64* g = real_text_table::g[k - real_text_table::k_min];
    const u64 vb = round_to_odd(g[0], g[1], cb << h);
    const u64 vbl = round_to_odd(g[0], g[1], cbl << h);
    const u64 vbr = round_to_odd(g[0], g[1], cbr << h);

    // s <= v 10^-k < s + 1. Less than 10 wide, the interval holds at most
    // one multiple of 10, one of the two around s; that one has fewer digits
    // than any other decimal in it.
    const u64 s = vb >> 2;
    const u64 sp10 = s / 10 * 10, tp10 = sp10 + 10;
    const bool sp10_in = vbl + out <= sp10 << 2;
    const bool tp10_in = (tp10 << 2) + out <= vbr;
    if (sp10_in != tp10_in) return {sp10_in ? sp10 : tp10, k};

    // Otherwise every integer inside has as many digits, and at least one
    // of s and s + 1 is inside: the nearer, or the even one on a tie.
    const u64 t = s + 1;
    const bool s_in = vbl + out <= s << 2;
    const bool t_in = (t << 2) + out <= vbr;
    if (s_in != t_in) return {s_in ? s : t, k};
    const u64 mid = (s + t) << 1;
    return {vb < mid || (vb == mid && (s & 1) == 0) ? s : t, k};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of n (at least one), returns their count.
int put_digits(char* p, u64 n) {
    char rev[24];
    int len = 0;
    while (n >= 100) {
        const char* pair = kDigitPairs + 2 * (n % 100);
        rev[len++] = pair[1], rev[len++] = pair[0];
        n /= 100;
    }
    if (n >= 10) {
        const char* pair = kDigitPairs + 2 * n;
        rev[len++] = pair[1], rev[len++] = pair[0];
    } else {
        rev[len++] = static_cast<char>('0' + n);
    }
    for (int i = 0; i < len; ++i) p[i] = rev[len - 1 - i];
    return len;
}

std::to_chars_result put(char* first, char* last, const char* text, std::size_t n) {
    if (last - first < static_cast<std::ptrdiff_t>(n)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc{}};
}

// Writes "e" and the exponent, with its sign and at least two digits.
char* put_exponent(char* p, int e) {
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    if (e >= 100) *p++ = static_cast<char>('0' + e / 100), e %= 100;
    *p++ = kDigitPairs[2 * e], *p++ = kDigitPairs[2 * e + 1];
    return p;
}

// Writes the decimal f 10^k (its sign from minus) in fixed or scientific
// notation, whichever is shorter, fixed on a tie. A whole number at or above
// 2^53 is written in fixed notation with its exact digits, c 2^q, not the
// shortest padded with zeros.
std::to_chars_result format(char* first, char* last, bool minus, u64 f, int k, u64 c, int q) {
    // Trailing zeros off, in long strides first: a short decimal comes out of
    // the search with a dozen of them.
    for (const auto& [ten_power, digits] : {std::pair<u64, int>{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}})
        while (f % ten_power == 0) f /= ten_power, k += digits;
    char digits[24];
    const int n = put_digits(digits, f);
    const int e = k + n - 1;  // the exponent of the first digit
    const int sci_len = n + (n > 1) + (e <= -100 || e >= 100 ? 5 : 4);
    const int fixed_len = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;

    char whole[32];
    int whole_len = 0;
    if (e >= n - 1 && e < 22 && q > 0) {
        // Below 10^22 the exact value fits 128 bits.
        u128 v = u128{c} << q;
        char rev[32];
        for (; v; v /= 10) rev[whole_len++] = static_cast<char>('0' + static_cast<int>(v % 10));
        for (int i = 0; i < whole_len; ++i) whole[i] = rev[whole_len - 1 - i];
    }
    const int len = minus + (whole_len ? (whole_len <= sci_len ? whole_len : sci_len)
                                       : (fixed_len <= sci_len ? fixed_len : sci_len));
    if (last - first < len) return {last, std::errc::value_too_large};
    char* p = first;
    if (minus) *p++ = '-';
    if (whole_len && whole_len <= sci_len) {
        std::memcpy(p, whole, static_cast<std::size_t>(whole_len));
        return {p + whole_len, std::errc{}};
    }
    if (!whole_len && fixed_len <= sci_len) {
        if (e >= n - 1) {
            std::memcpy(p, digits, static_cast<std::size_t>(n));
            std::memset(p + n, '0', static_cast<std::size_t>(e + 1 - n));
        } else if (e >= 0) {
            std::memcpy(p, digits, static_cast<std::size_t>(e + 1));
            p[e + 1] = '.';
            std::memcpy(p + e + 2, digits + e + 1, static_cast<std::size_t>(n - e - 1));
        } else {
            p[0] = '0', p[1] = '.';
            std::memset(p + 2, '0', static_cast<std::size_t>(-e - 1));
            std::memcpy(p + 1 - e, digits, static_cast<std::size_t>(n));
        }
        return {p + fixed_len, std::errc{}};
    }
    *p++ = digits[0];
    if (n > 1) {
        *p++ = '.';
        std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
        p += n - 1;
    }
    return {put_exponent(p, e), std::errc{}};
}

}  // namespace

std::to_chars_result real_to_chars(char* first, char* last, double v) {
    const u64 bits = bits_of(v);
    const bool minus = bits >> 63;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const u64 fraction = bits & (c_min - 1);
    if (biased == 0x7FF) {
        if (fraction) return minus ? put(first, last, "-nan", 4) : put(first, last, "nan", 3);
        return minus ? put(first, last, "-inf", 4) : put(first, last, "inf", 3);
    }
    if (biased == 0 && fraction == 0) return minus ? put(first, last, "-0", 2) : put(first, last, "0", 1);

    const u64 c = biased ? c_min | fraction : fraction;
    const int q = biased ? biased - 1075 : q_min;
    // A whole number below 2^53 is its own shortest decimal: no shorter one
    // lies within half a unit of it.
    if (q < 0 && q > -53) {
        const u64 whole = c >> -q;
        if (whole << -q == c) return format(first, last, minus, whole, 0, c, q);
    }
    const Shortest d = shortest(c, q);
    return format(first, last, minus, d.f, d.k, c, q);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether [p, last) starts with `word`, in any case.
bool starts_with_word(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last) return false;
        char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (c != *word) return false;
    }
    return true;
}

}  // namespace

std::from_chars_result real_from_chars(const char* first, const char* last, double& v) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;

    if (starts_with_word(p, last, "inf")) {
        p += starts_with_word(p, last, "infinity") ? 8 : 3;
        v = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc{}};
    }
    if (starts_with_word(p, last, "nan")) {
        p += 3;
        // "nan(" letters, digits and underscores ")" is one NaN as well.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (is_digit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        v = negative ? -std::nan("") : std::nan("");
        return {p, std::errc{}};
    }

    bool any_digit = false, nonzero = false;
    while (p != last && is_digit(*p)) any_digit = true, nonzero |= *p++ != '0';
    if (p != last && *p == '.') {
        ++p;
        while (p != last && is_digit(*p)) any_digit = true, nonzero |= *p++ != '0';
    }
    if (!any_digit) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && is_digit(*q)) {
            while (q != last && is_digit(*q)) ++q;
            p = q;
        }
    }

    const std::string text(first, p);
    errno = 0;
    const double r = std::strtod(text.c_str(), nullptr);
    if (std::isinf(r) || (r == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    v = r;
    return {p, std::errc{}};
}

}  // namespace vl
