// Reals as text, the same on every build: the shortest text that reads back
// as the same double (what std::to_chars writes for a double without a
// format), and reading such text back (what std::from_chars accepts in its
// general format). Some standard libraries have neither for doubles, and
// traces and input scripts must read alike everywhere. Also a double's bits,
// for libraries without std::bit_cast.
#pragma once

#include <charconv>
#include <cstdint>

namespace vl {

// Writes the shortest text of v that reads back as v: fixed or scientific,
// whichever is shorter (fixed on a tie), as std::to_chars does; "inf",
// "-inf", "nan", "-nan" for the rest. Fails with value_too_large when the
// text does not fit between first and last.
std::to_chars_result real_to_chars(char* first, char* last, double v);

// Reads the longest prefix of [first, last) that is a real in the general
// format ("-1.5e+3", "12", ".5", "inf", "nan"; no '+' or blank in front, no
// hexadecimal), rounded to the nearest double, as std::from_chars does:
// invalid_argument when there is none, result_out_of_range (and v kept) when
// it overflows or underflows to zero.
std::from_chars_result real_from_chars(const char* first, const char* last, double& v);

inline std::uint64_t bits_of(double v) { return __builtin_bit_cast(std::uint64_t, v); }
inline double double_of(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }

}  // namespace vl
