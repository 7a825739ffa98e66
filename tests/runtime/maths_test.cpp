// The game's maths: the double nearest the true value (checked against the
// C library's long double functions wherever their extra bits leave no
// doubt), the C library's answers at zeros, infinities and NaNs, and the
// well-known values of the directions the game steps along.
#include "runtime/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "runtime/numeric.h"
#include "runtime/real_text.h"

namespace {

// Random arguments run through the vl functions and their long double counterparts, and both must
// land on the same double. A second test feeds every pairing of a list of special values to the C
// library's double functions and compares bit patterns, and a third holds exact results for
// lengthdir_x, lengthdir_y and point_direction. The random rows share one seeded engine, so the
// arguments a row gets depend on the draws made by the rows before it.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    const char* name;
    std::function<double(double, double)> ours;
    std::function<long double(long double, long double)> reference;
    // x and y fill the first and second parameter of ours and reference, whatever those call them:
    // in the atan2 rows, x generates the argument named y.
    std::function<double(std::mt19937_64&)> x, y;
};

double uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
// Any sign, magnitudes from 2^lo to 2^hi.
double spread(std::mt19937_64& rng, int lo, int hi) {
    const double m = uniform(rng, 1, 2) * (rng() & 1 ? 1 : -1);
    // Picking the exponent evenly gives tiny and huge sizes the same chance, which uniform would
    // not. With lo -40 and hi -10, the remainder by 31 gives exponents -40 to -10, both ends
    // included.
    return std::ldexp(m, lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1)));
}
// Close to a multiple of pi/2, where sine and cosine come near zero.
double near_quadrant(std::mt19937_64& rng) {
    // k runs from -100000 to 99999, odd and even, so zeros of both sine and cosine are approached.
    // The cast comes before the subtraction because the unsigned remainder would wrap below zero.
    const double k = static_cast<double>(rng() % 200000) - 100000;
    // At the largest k the product is about 157080, where doubles lie 2^-35 apart, so the smallest
    // offsets round away and leave a double right beside the multiple.
    return k * 1.5707963267948966 + spread(rng, -40, -10);
}

TEST(Maths, GivesTheDoubleNearestTheTrueValue) {
    // Fills y for functions of one argument without drawing from the engine.
    auto none = [](std::mt19937_64&) { return 0.0; };
    // The ranges fit the functions: tan stays between its poles at about 1.5708 either side of
    // zero. The far apart sizes reach 2^1000 and 2^-1000, where squaring a side or dividing y by x
    // directly could overflow or underflow a double although the hypotenuse itself still fits.
    const std::vector<Case> cases = {
        {"sin", [](double x, double) { return vl::sin(x); }, [](long double x, long double) { return sinl(x); },
         [](std::mt19937_64& r) { return uniform(r, -4000, 4000); }, none},
        {"sin near k pi/2", [](double x, double) { return vl::sin(x); },
         [](long double x, long double) { return sinl(x); }, near_quadrant, none},
        {"sin, any size below 2^40", [](double x, double) { return vl::sin(x); },
         [](long double x, long double) { return sinl(x); }, [](std::mt19937_64& r) { return spread(r, -30, 40); },
         none},
        {"cos", [](double x, double) { return vl::cos(x); }, [](long double x, long double) { return cosl(x); },
         [](std::mt19937_64& r) { return uniform(r, -4000, 4000); }, none},
        {"cos near k pi/2", [](double x, double) { return vl::cos(x); },
         [](long double x, long double) { return cosl(x); }, near_quadrant, none},
        {"tan", [](double x, double) { return vl::tan(x); }, [](long double x, long double) { return tanl(x); },
         [](std::mt19937_64& r) { return uniform(r, -1.57, 1.57); }, none},
        {"atan2", [](double y, double x) { return vl::atan2(y, x); },
         [](long double y, long double x) { return atan2l(y, x); },
         [](std::mt19937_64& r) { return uniform(r, -700, 700); },
         [](std::mt19937_64& r) { return uniform(r, -700, 700); }},
        {"atan2 of far apart sizes", [](double y, double x) { return vl::atan2(y, x); },
         [](long double y, long double x) { return atan2l(y, x); },
         [](std::mt19937_64& r) { return spread(r, -1000, 1000); },
         [](std::mt19937_64& r) { return spread(r, -1000, 1000); }},
        {"hypot", [](double x, double y) { return vl::hypot(x, y); },
         [](long double x, long double y) { return hypotl(x, y); },
         [](std::mt19937_64& r) { return uniform(r, -700, 700); },
         [](std::mt19937_64& r) { return uniform(r, -700, 700); }},
        {"hypot of far apart sizes", [](double x, double y) { return vl::hypot(x, y); },
         [](long double x, long double y) { return hypotl(x, y); },
         [](std::mt19937_64& r) { return spread(r, -1000, 1000); },
         [](std::mt19937_64& r) { return spread(r, -1000, 1000); }},
        {"exp2", [](double x, double) { return vl::exp2(x); }, [](long double x, long double) { return exp2l(x); },
         [](std::mt19937_64& r) { return uniform(r, -60, 60); }, none},
        {"tanh", [](double x, double) { return vl::tanh(x); }, [](long double x, long double) { return tanhl(x); },
         [](std::mt19937_64& r) { return uniform(r, -6, 6); }, none},
        {"tanh of small values", [](double x, double) { return vl::tanh(x); },
         [](long double x, long double) { return tanhl(x); }, [](std::mt19937_64& r) { return spread(r, -30, -1); },
         none},
    };
    std::mt19937_64 rng(17);
    for (const Case& c : cases) {
        int checked = 0;
        for (int i = 0; i < 20000; ++i) {
            const double x = c.x(rng), y = c.y(rng);
            const long double ref = c.reference(x, y);
            const double nearest = static_cast<double>(ref);
            // Where the true value lies within 1/500 of a unit of a halfway
            // point, the reference's own error could pick either side.
            const long double unit = std::fabs(std::nextafter(nearest, kInf) - nearest);
            // The distance from ref to nearest, in units, is 0.5 at a halfway point. A distance of
            // 0.499 is skipped and 0.497 is checked. Evenly spread distances would skip about
            // 0.4%, or 80 of the 20000 draws.
            if (std::fabs(std::fabs(ref - nearest) / unit - 0.5L) < 0.002L) continue;
            ++checked;
            // An assertion, so the first mismatch ends the whole test and later rows do not run.
            // The bits are printed because the decimal form shows too few digits to reproduce the
            // argument. Equality takes 0 and -0 as the same; the next test tells them apart.
            ASSERT_EQ(c.ours(x, y), nearest) << c.name << " of " << x << ", " << y << " (bits " << std::hex
                                             << vl::bits_of(x) << ", " << vl::bits_of(y) << ")";
        }
        // Keeps a row from passing merely because nearly all its draws were skipped.
        EXPECT_GT(checked, 19000) << c.name;
    }
}

TEST(Maths, ZerosInfinitiesAndNaNsAsTheCLibraryGivesThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), tiny = 4.9e-324, big = 1.7e308;
    // tiny rounds to the smallest subnormal, and big is near the top of the range, so hypot(big,
    // big) overflows to infinity.
    const double values[] = {0.0, -0.0, 1.0, -1.0, kInf, -kInf, nan, tiny, -tiny, big, -big, 1e-20, -3e-9};
    // Bits are compared because == would accept 0 for -0. NaNs match whatever their sign or
    // payload.
    auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : vl::bits_of(a) == vl::bits_of(b); };
    for (double y : values) {
        for (double x : values) {
            EXPECT_TRUE(same(vl::atan2(y, x), std::atan2(y, x))) << "atan2(" << y << ", " << x << ")";
            EXPECT_TRUE(same(vl::hypot(x, y), std::hypot(x, y))) << "hypot(" << x << ", " << y << ")";
        }
        // Leaves out only big and -big, which the loop at the end covers. Infinities and NaN fail
        // the size test, so isfinite lets them in.
        if (std::fabs(y) < 1e10 || !std::isfinite(y)) {
            EXPECT_TRUE(same(vl::sin(y), std::sin(y))) << "sin(" << y << ")";
            EXPECT_TRUE(same(vl::cos(y), std::cos(y))) << "cos(" << y << ")";
            EXPECT_TRUE(same(vl::tan(y), std::tan(y))) << "tan(" << y << ")";
        }
        EXPECT_TRUE(same(vl::tanh(y), std::tanh(y))) << "tanh(" << y << ")";
        EXPECT_TRUE(same(vl::exp2(y), std::exp2(y))) << "exp2(" << y << ")";
    }
    // Past 2^60 radians the answer is repeatable and a sine, if not the true one.
    for (double x : {0x1p61, -1e200, big}) {
        // A NaN would fail this comparison too, so the bound also demands a real number.
        EXPECT_LE(std::fabs(vl::sin(x)), 1.0) << x;
        EXPECT_LE(std::fabs(vl::cos(x)), 1.0) << x;
    }
}

// The directions every mover steps along, as the nearest doubles give them.
TEST(Maths, WholeDegreeDirections) {
    struct Want {
        double degrees, x, y;
    };
    // y is negative for 30 to 90 degrees because y grows down the screen. The values are those of
    // a rounded radian angle, hence 6.1e-17 instead of 0 at 90 and a last-place difference between
    // x and y at 45.
    const Want wants[] = {{0, 1, -0.0},
                          {30, 0.86602540378443871, -0.49999999999999994},
                          {45, 0.70710678118654757, -0.70710678118654746},
                          {90, 6.123233995736766e-17, -1},
                          {180, -1, -1.2246467991473532e-16},
                          {270, -1.8369701987210297e-16, 1},
                          {360, 1, 2.4492935982947064e-16}};
    for (const Want& w : wants) {
        // No tolerance: a result one double away fails.
        EXPECT_EQ(vl::lengthdir_x(1, w.degrees), w.x) << w.degrees;
        EXPECT_EQ(vl::lengthdir_y(1, w.degrees), w.y) << w.degrees;
    }
    EXPECT_EQ(vl::point_direction(0, 0, 1, -1), 45.0);
    EXPECT_EQ(vl::point_direction(0, 0, -1, 0), 180.0);
    EXPECT_EQ(vl::point_direction(0, 0, 0, 1), 270.0);
}

}  // namespace
