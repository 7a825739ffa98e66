// Reals as text on every build: the portable forms write and read exactly
// what the standard library's std::to_chars and std::from_chars do here.
#include "runtime/real_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string standard_text(double v) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : "(failed)";
}

std::string portable_text(double v) {
    char buf[400];
    auto [end, ec] = vl::real_to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : "(failed)";
}

// Powers of two and ten and their neighbours, the ends of the range, whole
// numbers around 2^53 and the lengths where fixed and scientific tie.
std::vector<double> edge_doubles() {
    std::vector<double> out = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 100, 1e15, 1e16, 1e21, 1e22,
                               1e23, 123456789012345680000.0, 0.0001, 0.001, 1e-5, 1e-7, 5e-324, 2.5e-323,
                               std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::epsilon(), 9007199254740992.0, 9007199254740993.0,
                               4503599627370495.5, 0.5, 2.5, 1.5e300, 119.4, 119.8, 639.99999999999989};
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        out.insert(out.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        out.insert(out.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 5 * p, 1.25 * p});
    }
    for (double w = 1; w < 1e25; w *= 7) out.insert(out.end(), {w, std::floor(w) + 0.5});
    // Small odd numbers times every power of two: their exact decimals end in
    // 5 at every length, so the nearest shortest decimal is often a tie
    // (2^-25 = 2.98023223876953125e-08 rounds to ...12 as to_chars does) and
    // the scaled bounds are often whole numbers, where rounding must be exact.
    for (int e = -1074; e <= 1000; ++e)
        for (int j = 1; j < 128; j += 2) out.push_back(std::ldexp(j, e));
    return out;
}

// Every exponent with random significands, and random subnormals.
std::vector<double> every_exponent() {
    std::mt19937_64 rng(1729);
    std::vector<double> out;
    for (std::uint64_t biased = 0; biased < 0x7FF; ++biased)
        for (int i = 0; i < 64; ++i) out.push_back(vl::double_of(biased << 52 | rng() >> 12));
    for (int i = 0; i < 20000; ++i) out.push_back(vl::double_of(rng() >> (12 + rng() % 52)));
    return out;
}

// Doubles of every exponent (random bits), and numbers like the game's own:
// few digits, thirds and sums of small steps.
std::vector<double> random_doubles(std::size_t n) {
    std::mt19937_64 rng(20261224);
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) {
        double bits_value = vl::double_of(rng());
        if (std::isfinite(bits_value)) out.push_back(bits_value);
        out.push_back(static_cast<double>(rng() % 100000) / 100.0);
        out.push_back(static_cast<double>(rng() % 10000000) / std::pow(10.0, static_cast<double>(rng() % 9)));
        out.push_back(static_cast<double>(rng() % 100000000) / 64.0);
        out.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000000) - 1000000) / 3.0);
        out.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 90));
    }
    return out;
}

TEST(RealText, WritesWhatToCharsWrites) {
    std::vector<double> values = edge_doubles();
    for (const auto& more : {random_doubles(100000), every_exponent()}) values.insert(values.end(), more.begin(), more.end());
    for (double v : values) {
        ASSERT_EQ(portable_text(v), standard_text(v)) << "bits " << std::hex << vl::bits_of(v);
        ASSERT_EQ(portable_text(-v), standard_text(-v)) << "bits " << std::hex << vl::bits_of(-v);
    }
    for (double v : {HUGE_VAL, -HUGE_VAL}) EXPECT_EQ(portable_text(v), standard_text(v));
    EXPECT_EQ(portable_text(std::nan("")), "nan");
}

TEST(RealText, ReportsTooSmallBuffers) {
    char buf[8];
    auto r = vl::real_to_chars(buf, buf + 4, 0.125);  // "0.125" needs five
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    r = vl::real_to_chars(buf, buf + 5, 0.125);
    ASSERT_EQ(r.ec, std::errc{});
    EXPECT_EQ(std::string(buf, r.ptr), "0.125");
}

// The text each value writes reads back as it, the same as from_chars reads it.
TEST(RealText, ReadsBackWhatItWrites) {
    for (double v : random_doubles(20000)) {
        const std::string t = portable_text(v);
        double back = 0;
        auto r = vl::real_from_chars(t.data(), t.data() + t.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << t;
        ASSERT_EQ(r.ptr, t.data() + t.size()) << t;
        ASSERT_EQ(vl::bits_of(back), vl::bits_of(v)) << t;
    }
}

TEST(RealText, ReadsWhatFromCharsReads) {
    const char* inputs[] = {
        "0", "-0", "12", "00012", "1.", ".5", "-.5", "1.5e3", "1.5E+3", "1.5e-3", "1e", "1e+", "1e-x", "1ee5",
        "2.2250738585072011e-308", "4e-320", "5e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "1e-400", "-1e-400", "1e400", "-1e400", "1e99999999999999999999", "0e999", "0.000e-99999",
        "0x10", "0X1p4", "inf", "-Infinity", "infinit", "INFx", "nan", "-NaN", "nan(123_ab)", "nan(",
        "nan(1 2)", "+1", " 1", "", "-", ".", "-.", "e5", "1.2.3", "123456789012345678901234567890",
        "0.1000000000000000055511151231257827021181583404541015625", "9007199254740993", "1,5",
        "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899"};
    for (const char* s : inputs) {
        const char* end = s + std::strlen(s);
        double a = -7, b = -7;
        auto ra = std::from_chars(s, end, a);
        auto rb = vl::real_from_chars(s, end, b);
        EXPECT_EQ(rb.ec, ra.ec) << '"' << s << '"';
        EXPECT_EQ(rb.ptr - s, ra.ptr - s) << '"' << s << '"';
        if (std::isnan(a)) EXPECT_TRUE(std::isnan(b)) << s;
        else EXPECT_EQ(vl::bits_of(b), vl::bits_of(a)) << '"' << s << '"';
    }
}

}  // namespace
