// Shortest round-trip text through printf's exact %e digits and strtod's
// correctly rounded reading, both the same on every C library: the fewest
// significant digits whose nearest decimal reads back as the value.
#include "runtime/real_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vl {

namespace {

// The significant digits of |v| rounded to `digits` of them, with the decimal
// exponent of the first: 1234.5 at 3 digits is "123", 3.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

Decimal nearest_decimal(double v, int digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(v));
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// Writes "e" and the exponent; returns the end.
char* put_exponent(char* p, int e, bool plus_and_two_digits) {
    *p++ = 'e';
    if (e < 0) *p++ = '-', e = -e;
    else if (plus_and_two_digits) *p++ = '+';
    char rev[8];
    int n = 0;
    do rev[n++] = static_cast<char>('0' + e % 10), e /= 10;
    while (e);
    if (plus_and_two_digits && n < 2) rev[n++] = '0';
    while (n) *p++ = rev[--n];
    return p;
}

double read_decimal(const Decimal& d) {
    char buf[48];
    std::memcpy(buf, d.digits, static_cast<std::size_t>(d.count));
    *put_exponent(buf + d.count, d.exponent - d.count + 1, false) = '\0';
    return std::strtod(buf, nullptr);
}

// d with its last digit one up or one down; false where that leaves the
// number of digits (999 up, 100 down), which a neighbour at this length
// cannot be.
bool step_last_digit(Decimal& d, int by) {
    for (int i = d.count - 1; i >= 0; --i) {
        char& c = d.digits[i];
        if (by > 0 && c < '9') return ++c, true;
        if (by < 0 && c > '0') return --c, !(i == 0 && c == '0');
        c = by > 0 ? '0' : '9';
    }
    return false;
}

// |v| to `digits` significant digits, nearest first, from its 17 digits
// (printf's exact rounding) rounded again: that gives the same digits unless
// the 17 end in exactly 5 and zeros after the cut, where the exact value
// may lie on either side of the half, so printf rounds it afresh.
Decimal nearest_from(const Decimal& all17, double v, int digits) {
    if (digits >= all17.count) return all17;
    const char* tail = all17.digits + digits;
    bool half = tail[0] == '5';
    for (int i = digits + 1; half && i < all17.count; ++i) half = all17.digits[i] == '0';
    if (half) return nearest_decimal(v, digits);
    Decimal d = all17;
    d.count = digits;
    if (tail[0] >= '5' && !step_last_digit(d, 1)) {
        // 99..9 rounded up: 10..0, one place higher.
        d.digits[0] = '1';
        for (int i = 1; i < digits; ++i) d.digits[i] = '0';
        ++d.exponent;
    }
    return d;
}

// The nearest decimal of `digits` significant digits that reads back as v,
// if any. Only the nearest can, but where v is a power of two the doubles
// below it lie twice as close as those above, so the next decimal up may
// read back when the nearest (below) does not.
bool round_trip(const Decimal& all17, double v, int digits, Decimal& out) {
    const double a = std::fabs(v);
    out = nearest_from(all17, v, digits);
    if (read_decimal(out) == a) return true;
    if ((bits_of(a) & ((1ull << 52) - 1)) != 0) return false;
    Decimal up = out;
    if (step_last_digit(up, 1) && read_decimal(up) == a) return out = up, true;
    return false;
}

std::to_chars_result put(char* first, char* last, const char* text, std::size_t n) {
    if (last - first < static_cast<std::ptrdiff_t>(n)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc{}};
}

// Writes v (its sign, and its digits d) in fixed or scientific notation,
// whichever is shorter.
std::to_chars_result format(char* first, char* last, Decimal d, double v) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    char sci[40], fixed[340];
    char* s = sci;
    char* f = fixed;
    if (std::signbit(v)) *s++ = '-', *f++ = '-';

    *s++ = d.digits[0];
    if (d.count > 1) {
        *s++ = '.';
        std::memcpy(s, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        s += d.count - 1;
    }
    s = put_exponent(s, d.exponent, true);

    if (d.exponent >= d.count - 1 && std::fabs(v) >= 9007199254740992.0) {
        // A whole number above 2^53: its exact digits, not the shortest
        // padded with zeros.
        f += std::snprintf(f, sizeof fixed - 1, "%.0f", std::fabs(v));
    } else if (d.exponent >= d.count - 1) {
        std::memcpy(f, d.digits, static_cast<std::size_t>(d.count));
        f += d.count;
        for (int i = d.count; i <= d.exponent; ++i) *f++ = '0';
    } else if (d.exponent >= 0) {
        std::memcpy(f, d.digits, static_cast<std::size_t>(d.exponent) + 1);
        f += d.exponent + 1;
        *f++ = '.';
        std::memcpy(f, d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
        f += d.count - d.exponent - 1;
    } else {
        *f++ = '0', *f++ = '.';
        for (int i = -1; i > d.exponent; --i) *f++ = '0';
        std::memcpy(f, d.digits, static_cast<std::size_t>(d.count));
        f += d.count;
    }
    if (f - fixed <= s - sci) return put(first, last, fixed, static_cast<std::size_t>(f - fixed));
    return put(first, last, sci, static_cast<std::size_t>(s - sci));
}

}  // namespace

std::to_chars_result real_to_chars(char* first, char* last, double v) {
    const bool minus = std::signbit(v);
    if (std::isnan(v)) return minus ? put(first, last, "-nan", 4) : put(first, last, "nan", 3);
    if (std::isinf(v)) return minus ? put(first, last, "-inf", 4) : put(first, last, "inf", 3);
    if (v == 0) return minus ? put(first, last, "-0", 2) : put(first, last, "0", 1);

    // Whole numbers below 2^53 are their own shortest digits: no shorter
    // decimal lies within half a unit of them.
    Decimal d;
    if (std::fabs(v) < 9007199254740992.0 && v == std::floor(v)) {
        auto n = static_cast<std::uint64_t>(std::fabs(v));
        char buf[24];
        int len = 0;
        for (; n; n /= 10) buf[len++] = static_cast<char>('0' + n % 10);
        for (int i = 0; i < len; ++i) d.digits[i] = buf[len - 1 - i];
        d.count = len;
        d.exponent = len - 1;
        return format(first, last, d, v);
    }

    // A few decimals: m / 10^k, for the least k where that reads back as v.
    // While v 10^k is below 2^50 it is within a sixteenth of m, so rounding
    // the product finds m, and the division is how strtod reads "m e-k".
    double scale = 1;
    for (int k = 1; k <= 6; ++k) {
        scale *= 10;
        const double p = std::fabs(v) * scale;
        if (p >= 0x1p50) break;
        const double m = std::round(p);
        if (m / scale != std::fabs(v)) continue;
        auto n = static_cast<std::uint64_t>(m);
        char rev[24];
        int len = 0;
        for (; n; n /= 10) rev[len++] = static_cast<char>('0' + n % 10);
        for (int i = 0; i < len; ++i) d.digits[i] = rev[len - 1 - i];
        d.count = len;
        d.exponent = len - 1 - k;
        return format(first, last, d, v);
    }

    // Seventeen digits always read back, and so do they without their
    // trailing zeros. Reading back is monotonic in the number of digits, and
    // most values need all of those or nearly: try one fewer first, then
    // search the rest.
    const Decimal all17 = nearest_decimal(v, 17);
    int hi = all17.count;
    while (hi > 1 && all17.digits[hi - 1] == '0') --hi;
    int lo = 1;
    if (hi > 1 && round_trip(all17, v, hi - 1, d)) {
        --hi;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (round_trip(all17, v, mid, d)) hi = mid;
            else lo = mid + 1;
        }
    }
    round_trip(all17, v, hi, d);
    return format(first, last, d, v);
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
