// Double-double arithmetic (a value as an unevaluated sum hi + lo) built on
// error-free sums and products, the functions' reductions and series in it,
// and one correctly rounded step at the end. The constants are pi/2, ln 2,
// atan(k/64) and the series' coefficients, each split into doubles whose sum
// is the true value to some 160 (or 106) bits. This file is compiled without
// contraction into fused multiply-adds: the error-free steps rely on every
// product and sum being rounded on its own.
#include "runtime/maths.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace vl {

namespace {

struct DD {
    double hi, lo;
};

DD two_sum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
// |a| >= |b|.
DD fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}
void split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}
DD two_prod(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}
DD neg(DD a) { return {-a.hi, -a.lo}; }
DD add(DD a, DD b) {
    DD s = two_sum(a.hi, b.hi);
    const DD t = two_sum(a.lo, b.lo);
    s = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(s.hi, s.lo + t.lo);
}
DD add(DD a, double b) {
    const DD s = two_sum(a.hi, b);
    return fast_two_sum(s.hi, s.lo + a.lo);
}
DD mul(DD a, DD b) {
    const DD p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
DD mul(DD a, double b) {
    const DD p = two_prod(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
}
DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = add(a, neg(mul(b, q1)));
    const double q2 = r.hi / b.hi;
    r = add(r, neg(mul(b, q2)));
    const double q3 = r.hi / b.hi;
    return add(fast_two_sum(q1, q2), q3);
}

// The double nearest v when every value within v's relative error `err`
// rounds to it; false when v lies too close to a halfway point to tell.
bool settle(DD v, double err, double& out) {
    const double e = std::fabs(v.hi) * err;
    const double up = v.hi + (v.lo + e), down = v.hi + (v.lo - e);
    out = up;
    return up == down;
}

constexpr double kPio2[3] = {1.5707963267948966, 6.123233995736766e-17, -1.4973849048591698e-33};
constexpr DD kPio2DD = {kPio2[0], kPio2[1]};
constexpr DD kPiDD = {3.141592653589793, 1.2246467991473532e-16};
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kLn2[3] = {0.6931471805599453, 2.3190468138462996e-17, 5.707708438416212e-34};

// (-1)^j / (2j+1)!, (-1)^j / (2j)!, (-1)^j / (2j+1) and 1 / j!.
constexpr DD kSinSeries[] = {
    {1.0, 0.0},
    {-0.16666666666666666, -9.25185853854297e-18},
    {0.008333333333333333, 1.1564823173178714e-19},
    {-0.0001984126984126984, -1.7209558293420705e-22},
    {2.7557319223985893e-06, -1.858393274046472e-22},
    {-2.505210838544172e-08, 1.448814070935912e-24},
    {1.6059043836821613e-10, 1.2585294588752098e-26},
    {-7.647163731819816e-13, -7.03872877733453e-30},
    {2.8114572543455206e-15, 1.6508842730861433e-31},
    {-8.22063524662433e-18, -2.2141894119604265e-34},
    {1.9572941063391263e-20, -1.3643503830087908e-36},
    {-3.868170170630684e-23, 8.843177655482344e-40},
    {6.446950284384474e-26, -1.9330404233703465e-42},
    {-9.183689863795546e-29, -1.4303150396787322e-45},
    {1.1309962886447716e-31, 1.0498015412959506e-47},
    {-1.216125041553518e-34, -5.586290567888806e-51},
};
constexpr DD kCosSeries[] = {
    {1.0, 0.0},
    {-0.5, 0.0},
    {0.041666666666666664, 2.3129646346357427e-18},
    {-0.001388888888888889, 5.300543954373577e-20},
    {2.48015873015873e-05, 2.1511947866775882e-23},
    {-2.755731922398589e-07, -2.3767714622250297e-23},
    {2.08767569878681e-09, -1.20734505911326e-25},
    {-1.1470745597729725e-11, -2.0655512752830745e-28},
    {4.779477332387385e-14, 4.399205485834081e-31},
    {-1.5619206968586225e-16, -1.1910679660273754e-32},
    {4.110317623312165e-19, 1.4412973378659527e-36},
    {-8.896791392450574e-22, 7.911402614872376e-38},
    {1.6117375710961184e-24, -3.6846573564509766e-41},
    {-2.4795962632247976e-27, 1.2953730964765229e-43},
    {3.279889237069838e-30, 1.5117542744029879e-46},
    {-3.7699876288159054e-33, -2.5870347832750324e-49},
};
constexpr DD kAtanSeries[] = {
    {1.0, 0.0},
    {-0.3333333333333333, -1.850371707708594e-17},
    {0.2, -1.1102230246251566e-17},
    {-0.14285714285714285, -7.93016446160826e-18},
    {0.1111111111111111, 6.1679056923619804e-18},
    {-0.09090909090909091, 2.523234146875356e-18},
    {0.07692307692307693, -4.270088556250602e-18},
    {-0.06666666666666667, -9.251858538542971e-19},
    {0.058823529411764705, 8.163404592832033e-19},
    {-0.05263157894736842, -2.921639538487254e-18},
};
constexpr DD kExpSeries[] = {
    {1.0, 0.0},
    {1.0, 0.0},
    {0.5, 0.0},
    {0.16666666666666666, 9.25185853854297e-18},
    {0.041666666666666664, 2.3129646346357427e-18},
    {0.008333333333333333, 1.1564823173178714e-19},
    {0.001388888888888889, -5.300543954373577e-20},
    {0.0001984126984126984, 1.7209558293420705e-22},
    {2.48015873015873e-05, 2.1511947866775882e-23},
    {2.7557319223985893e-06, -1.858393274046472e-22},
    {2.755731922398589e-07, 2.3767714622250297e-23},
    {2.505210838544172e-08, -1.448814070935912e-24},
    {2.08767569878681e-09, -1.20734505911326e-25},
    {1.6059043836821613e-10, 1.2585294588752098e-26},
};
// atan(k / 64), k = 0 to 64.
constexpr DD kAtanTable[65] = {
    {0.0, 0.0},
    {0.015623728620476831, -4.913600136566304e-19},
    {0.031239833430268277, -1.188442711587748e-18},
    {0.046840712915969654, -1.655677442254952e-19},
    {0.06241880999595735, -1.5490756308295046e-18},
    {0.0779666338315423, 5.804551873143357e-18},
    {0.09347678115858947, -6.2844725995420954e-18},
    {0.10894195698986579, 6.8267122072409585e-18},
    {0.12435499454676144, -3.1253241424539383e-18},
    {0.13970887428916365, -2.9579864247315813e-18},
    {0.15499674192394097, 9.585415594114324e-18},
    {0.1702119252854744, -3.541164079802125e-18},
    {0.18534794999569476, 4.180692268843079e-18},
    {0.2003985538258785, 3.1399542871844493e-18},
    {0.21535769969773805, 4.738160130078733e-19},
    {0.23021958727684372, 1.2313404529142703e-17},
    {0.24497866312686414, 1.0698755618734451e-17},
    {0.2596296294082575, 1.9238754924615304e-17},
    {0.2741674511196588, 8.261353575163773e-18},
    {0.2885873618940774, -1.428369957377257e-17},
    {0.3028848683749714, -1.1010827903001369e-17},
    {0.31705575320914703, -1.893928924292642e-17},
    {0.3310960767041321, -7.952610375793799e-18},
    {0.34500217720710513, -2.2938804755578304e-17},
    {0.35877067027057225, -2.4623815582638635e-17},
    {0.3723984466767542, 1.9612311504845653e-17},
    {0.38588266939807375, 2.378822732491941e-17},
    {0.39922076957525254, 2.246598105617042e-17},
    {0.4124104415973873, -1.587652227770689e-17},
    {0.42544963737004227, 2.3315530741892885e-17},
    {0.43833655985795783, -2.494277030626541e-17},
    {0.4510696559885235, -2.2703795229420475e-17},
    {0.4636476090008061, 2.2698777452961687e-17},
    {0.4760693303227612, 1.4654487332256713e-17},
    {0.48833395105640554, -1.1373236189329585e-17},
    {0.5004408131472942, -4.7181675085518756e-17},
    {0.5123894603107377, -2.5462781472855804e-17},
    {0.5241796287829132, 5.520094119641666e-18},
    {0.5358112379604637, -4.0637956834825575e-18},
    {0.5472843809874369, 4.923709671396255e-17},
    {0.5585993153435624, -5.4556305485916264e-18},
    {0.5697564534829784, 1.2255062085054184e-17},
    {0.5807563535676704, -1.441464378193067e-17},
    {0.5915997103351114, 4.920495453686772e-17},
    {0.6022873461349642, 2.950430737228402e-17},
    {0.6128202021652414, -3.1552061848586226e-17},
    {0.6231993299340659, 2.672403885140095e-17},
    {0.6334258829691446, -2.7290767436015276e-17},
    {0.6435011087932844, 1.5834785051444286e-17},
    {0.6534263411807619, 3.5800634857340095e-17},
    {0.6632029927060933, -3.076054864429649e-17},
    {0.6728325475937632, -1.899315009714705e-17},
    {0.6823165548747481, 6.943223671560008e-18},
    {0.6916566218531999, -8.117151192285796e-18},
    {0.7008544078844502, -1.987626234335816e-17},
    {0.7099116184635249, -4.597166450584887e-17},
    {0.7188299996216245, -2.1478388444456983e-17},
    {0.7276113326265107, 2.569325697391839e-18},
    {0.7362574289814281, 3.473937648299457e-17},
    {0.7447701257160751, 3.708315849135547e-17},
    {0.7531512809621944, -2.4256934659182068e-17},
    {0.7614027698055784, 9.850030332752822e-18},
    {0.7695264804056583, -3.704991905602721e-17},
    {0.7775243103733478, -2.6676490951944502e-17},
    {0.7853981633974483, 3.061616997868383e-17},
};

// sum c[j] z^j for j < N: the terms from `quick_from` on in doubles, where
// they are too small for their rounding to matter, the rest in double-double.
template <int N>
DD series(const DD (&c)[N], DD z, int quick_from = N) {
    double tail = 0;
    int j = N - 1;
    for (; j >= quick_from; --j) tail = tail * z.hi + c[j].hi;
    DD p = {tail, 0};
    for (; j >= 0; --j) p = add(mul(p, z), c[j]);
    return p;
}

// x as k pi/2 + r, |r| <= pi/4 (a hair more where x * 2/pi rounds across a
// half), with the quadrant k mod 4.
struct Reduced {
    int quadrant;
    DD r;
};

Reduced reduce(double x) {
    if (std::fabs(x) <= 0.7853981633974483) return {0, {x, 0}};
    // Past 2^60 a whole turn is far below the doubles' spacing: one exact
    // fmod brings x into range, repeatably if no longer truly.
    if (std::fabs(x) >= 0x1p60) x = std::fmod(x, 2 * kPio2[0] * 2);
    const double k = std::floor(x * kTwoOverPi + 0.5);
    const DD p = two_prod(k, kPio2[0]);
    DD r = two_sum(x - p.hi, -p.lo);  // x - p.hi is exact: the two are within a factor of two
    r = add(r, neg(two_prod(k, kPio2[1])));
    r = add(r, neg(two_prod(k, kPio2[2])));
    const int q = static_cast<int>(std::fmod(k, 4.0));
    return {q < 0 ? q + 4 : q, r};
}

// With `exact` the series run all in double-double (about 2^-100); without,
// the small terms in doubles (about 2^-70).
DD sin_series(DD r, bool exact) { return mul(series(kSinSeries, mul(r, r), exact ? 16 : 4), r); }
DD cos_series(DD r, bool exact) { return series(kCosSeries, mul(r, r), exact ? 16 : 4); }

constexpr double kQuickErr = 0x1p-64, kExactErr = 0x1p-96;

// sin (cosine = false) or cos of x through its quadrant.
double sine(double x, bool cosine) {
    const Reduced q = reduce(x);
    const int quadrant = q.quadrant + (cosine ? 1 : 0);
    double out = 0;
    for (bool exact : {false, true}) {
        DD v = quadrant & 1 ? cos_series(q.r, exact) : sin_series(q.r, exact);
        if (quadrant & 2) v = neg(v);
        if (settle(v, exact ? kExactErr : kQuickErr, out)) break;
    }
    return out;
}

// atan t for t in [0, 1]: atan(k/64) + atan u, u = (t - k/64) / (1 + t k/64),
// |u| <= 1/128.
DD atan_unit(DD t, bool exact) {
    const int k = static_cast<int>(t.hi * 64 + 0.5);
    const double c = k / 64.0;
    const DD u = div(add(t, -c), add(mul(t, c), 1.0));
    return add(kAtanTable[k], mul(series(kAtanSeries, mul(u, u), exact ? 10 : 2), u));
}

// e^x, |x| below 710, as double-double: x = n ln 2 + r, e^r as (e^(r/256))^256.
DD exp_dd(DD x) {
    const double n = std::floor(x.hi / kLn2[0] + 0.5);
    DD r = add(x, neg(two_prod(n, kLn2[0])));
    r = add(r, neg(two_prod(n, kLn2[1])));
    r = add(r, neg(two_prod(n, kLn2[2])));
    r = {r.hi * 0x1p-8, r.lo * 0x1p-8};
    DD p = series(kExpSeries, r);
    for (int i = 0; i < 8; ++i) p = mul(p, p);
    const int e = static_cast<int>(n);
    return {std::ldexp(p.hi, e), std::ldexp(p.lo, e)};
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < 0x1p-26) return x;  // x^3/6 is below half a unit of x
    return sine(x, false);
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < 0x1p-27) return 1.0;
    return sine(x, true);
}

double tan(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < 0x1p-27) return x;
    const Reduced q = reduce(x);
    const DD s = sin_series(q.r, true), c = cos_series(q.r, true);
    // tan(r + k pi/2) is tan r for even k, -cot r for odd.
    const DD v = q.quadrant & 1 ? neg(div(c, s)) : div(s, c);
    double out = 0;
    settle(v, kExactErr, out);
    return out;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool below = std::signbit(y), left = std::signbit(x);
    const double ax = std::fabs(x), ay = std::fabs(y);
    double angle = 0;  // of (|x|, |y|) with x's sign
    if (ay == 0) {
        angle = left ? kPiDD.hi : 0.0;
    } else if (std::isinf(ax)) {
        angle = std::isinf(ay) ? (left ? 2.356194490192345 : 0.7853981633974483) : (left ? kPiDD.hi : 0.0);
    } else if (std::isinf(ay) || ax == 0) {
        angle = kPio2[0];
    } else {
        const bool steep = ay > ax;
        double num = steep ? ax : ay, den = steep ? ay : ax;
        int en = 0, ed = 0;
        std::frexp(num, &en);
        std::frexp(den, &ed);
        for (bool exact : {false, true}) {
            DD a;
            if (ed - en > 60) {
                // atan t = t (1 - t^2/3 ...) with t^2 far below a unit.
                a = {num / den, 0};
            } else {
                double n = num, d = den;
                if (d > 0x1p900) n *= 0x1p-600, d *= 0x1p-600;
                else if (d < 0x1p-900) n *= 0x1p600, d *= 0x1p600;
                const double q = n / d;
                const DD p = two_prod(q, d);
                a = atan_unit(fast_two_sum(q, ((n - p.hi) - p.lo) / d), exact);
            }
            if (steep) a = add(kPio2DD, neg(a));
            if (left) a = add(kPiDD, neg(a));
            if (settle(a, exact ? kExactErr : kQuickErr, angle)) break;
        }
    }
    return below ? -angle : angle;
}

double hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y)) return x + y;
    double a = std::fmax(std::fabs(x), std::fabs(y)), b = std::fmin(std::fabs(x), std::fabs(y));
    if (b == 0) return a;
    int ea = 0, eb = 0;
    std::frexp(a, &ea);
    std::frexp(b, &eb);
    if (ea - eb > 30) return a;  // b^2 / 2a is below half a unit of a
    double scale = 1;
    if (a > 0x1p500) a *= 0x1p-600, b *= 0x1p-600, scale = 0x1p600;
    else if (b < 0x1p-500) a *= 0x1p600, b *= 0x1p600, scale = 0x1p-600;
    const DD sum = add(two_prod(a, a), two_prod(b, b));
    // One Newton step from the rounded root: r + (s - r^2) / 2r.
    const double r = std::sqrt(sum.hi);
    const DD rr = two_prod(r, r);
    const DD v = fast_two_sum(r, (((sum.hi - rr.hi) - rr.lo) + sum.lo) / (2 * r));
    double out = 0;
    settle(v, kExactErr, out);
    return out * scale;
}

double exp2(double x) {
    if (std::isnan(x)) return x;
    if (x > 1024) return std::numeric_limits<double>::infinity();
    if (x < -1080) return 0.0;
    const DD v = exp_dd(mul(DD{kLn2[0], kLn2[1]}, x));
    double out = 0;
    settle(v, kExactErr, out);
    return out;
}

double tanh(double x) {
    if (std::isnan(x)) return x;
    const double a = std::fabs(x);
    if (a < 0x1p-27) return x;   // x^3/3 is below half a unit of x
    if (a > 22) return std::copysign(1.0, x);  // 1 - tanh x is below half a unit of 1
    // (e^2a - 1) / (e^2a + 1); e^2a - 1 keeps e^2a's absolute error, which
    // is large beside it when a is small.
    const DD e = exp_dd({2 * a, 0});
    const DD v = div(add(e, -1.0), add(e, 1.0));
    double out = 0;
    settle(v, 0x1p-94 / std::fmin(1.0, 2 * a), out);
    return std::copysign(out, x);
}

}  // namespace vl
