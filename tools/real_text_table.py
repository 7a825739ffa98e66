#!/usr/bin/env python3
"""Writes runtime/real_text_table.h, the powers of ten that runtime/real_text.cpp
scales doubles by: for each k from -324 to 292, 10^-k as g 2^r with
2^125 <= g < 2^126 and g one above the exact value's floor, split in two
63-bit halves. Checks on the way that the shifts and multiplications
real_text.cpp uses for floor(q log10 2), floor(log10(3/4 2^q)) and
floor(e log2 10) give the exact values over every exponent they meet.
    tools/real_text_table.py > runtime/real_text_table.h
"""
from fractions import Fraction

K_MIN, K_MAX = -324, 292
Q_MIN, Q_MAX = -1074, 971


def floor_log10(x):
    """floor(log10 x) of a positive Fraction, exactly."""
    k = len(str(x.numerator)) - len(str(x.denominator))
    while Fraction(10) ** k > x:
        k -= 1
    while Fraction(10) ** (k + 1) <= x:
        k += 1
    return k


def floor_log2(x):
    """floor(log2 x) of a positive Fraction, exactly."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    return e


def check_shortcuts():
    for q in range(Q_MIN, Q_MAX + 1):
        p = Fraction(2) ** q
        assert (q * 661971961083) >> 41 == floor_log10(p), q
        assert (q * 661971961083 - 274743187321) >> 41 == floor_log10(p * 3 / 4), q
    for e in range(-K_MAX, -K_MIN + 1):
        assert (e * 913124641741) >> 38 == floor_log2(Fraction(10) ** e), e


def entries():
    for k in range(K_MIN, K_MAX + 1):
        p = Fraction(10) ** -k
        r = floor_log2(p) - 125
        beta = p / Fraction(2) ** r
        g = beta.numerator // beta.denominator + 1
        assert 2**125 <= g < 2**126
        yield k, g >> 63, g & (2**63 - 1)


def main():
    check_shortcuts()
    print("// Written by tools/real_text_table.py: do not edit. For k from -324 to 292,")
    print("// 10^-k as g 2^r with 2^125 <= g < 2^126, g one above the exact value's")
    print("// floor, as {g >> 63, g & (2^63 - 1)}.")
    print("#pragma once")
    print()
    print("#include <cstdint>")
    print()
    print("namespace vl::real_text_table {")
    print()
    print(f"inline constexpr int k_min = {K_MIN};")
    print(f"inline constexpr int k_max = {K_MAX};")
    print()
    print(f"inline constexpr std::uint64_t g[{K_MAX - K_MIN + 1}][2] = {{")
    for k, g1, g0 in entries():
        print(f"    {{0x{g1:016x}, 0x{g0:016x}}},  // {k}")
    print("};")
    print()
    print("}  // namespace vl::real_text_table")


if __name__ == "__main__":
    main()
