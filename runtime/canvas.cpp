// The software renderer: images, text, rectangles, shaded lines and
// off-screen rows drawn into a 640 x 480 picture, and the view that puts the
// room's frame on the screen. Everything works on whole rows (spans) and in
// integer colour arithmetic, so the same calls give the same bytes anywhere.
#include "runtime/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/raster_span.h"
#include "runtime/raster_transform.h"
#include "runtime/text.h"

namespace vl {
namespace {

using raster::Blend;
using raster::Pen;
using raster::div255;

constexpr int W = Canvas::kWidth, H = Canvas::kHeight;
static_assert(raster::kPictureWidth == W, "turned rows are written into rows of the picture's width");
constexpr char32_t kZeroWidthSpace = 0x200B;

// A coordinate brought into int range before any conversion (NaN is handled
// by the callers, which test for it first).
inline int to_int(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// to_int(std::floor(v) + add, lo, hi) and the same of std::ceil, through a
// conversion where v is well inside int range: without SSE4.1's rounding
// instruction the library's floor is a dozen dependent instructions, and
// a small draw rounds several bounds.
inline int floor_to(double v, int add, int lo, int hi) {
    if (!(std::fabs(v) < 1e9)) return to_int(std::floor(v) + add, lo, hi);
    int f = static_cast<int>(v);
    f -= static_cast<double>(f) > v;
    f += add;
    return f < lo ? lo : (f > hi ? hi : f);
}
inline int ceil_to(double v, int add, int lo, int hi) {
    if (!(std::fabs(v) < 1e9)) return to_int(std::ceil(v) + add, lo, hi);
    int f = static_cast<int>(v);
    f += static_cast<double>(f) < v;
    f += add;
    return f < lo ? lo : (f > hi ? hi : f);
}

// The first pixel whose centre is at or right of v: ceil(v - 0.5).
inline double first_pixel(double v) { return std::ceil(v - 0.5); }

inline std::uint8_t* pixel(Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
}

struct Source {
    int r, g, b, a;
};

// A block of texels: a w-wide RGBA buffer and the region of it to draw.
struct Texels {
    const std::uint8_t* rgba;
    int width, height;
    int x0, y0, x1, y1;  // region, right/bottom exclusive
    const std::int32_t* first_alike = nullptr;  // per row, where known (Frame::first_alike)
    bool rows_alike = false;                     // every row the same (Frame::rows_alike)
    const std::int32_t* row_colours = nullptr;  // where every row is one colour (Frame::row_colours)
};

// Whether v is a multiple of 2^-20 well inside 2^30: sums and differences of
// such values with whole and half pixels are exact in doubles.
inline bool on_fine_grid(double v) {
    // Added to 1.5 * 2^32, a value well inside 2^30 lands where doubles are
    // 2^-20 apart, so it comes back as it was only if it is on that grid:
    // two additions, where converting to an integer and back is slower.
    constexpr double kGrid = 6442450944.0;
    return std::fabs(v) < 1073741824.0 && (v + kGrid) - kGrid == v;
}

// A slope along a row with its inverse, worked out once per draw.
struct Slope {
    explicit Slope(double slope) : k(slope), inv(1 / slope) {}
    double k, inv;
};

// Narrows [lo, hi] (pixel centres) to where v0 + (cx - c0) * k lies in
// [a, b], with a little to spare on each side: the exact per-pixel test runs
// afterwards, so the bound only has to be generous (and multiplying by the
// inverse slope, some 1e-13 of a pixel off a division, is well inside it). A
// slope too small to divide by narrows nothing along the row.
inline void narrow(double v0, double c0, const Slope& k, double a, double b, double& lo, double& hi) {
    constexpr double kSpare = 1.0 / 64;
    if (std::fabs(k.k) < 1e-9) {
        if (v0 < a - kSpare || v0 > b + kSpare) hi = lo - 1;
        return;
    }
    double t1 = c0 + (a - v0) * k.inv, t2 = c0 + (b - v0) * k.inv;
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1 - kSpare);
    hi = std::min(hi, t2 + kSpare);
}

// The pixels [px0, px1] of each row where a turned frame's region can lie,
// for the rows from cy0 down. Along a row each frame coordinate is linear in
// the centre, and its value at the row's first centre is linear in the row,
// so where a coordinate lies in its range is worked out for the first row,
// and for row k moved on by k steps: worked out afresh, not added up, so a
// row's rounding does not carry to the next, and two rows at a time with
// SSE2. The bounds only have to be generous (the exact test runs
// afterwards): each row's rounding, some 1e-12 of a pixel across the picture
// (a few ulps of the largest of t and k dt), is far inside the spare, which
// is taken off once with the half pixel between a centre and its pixel. A
// row's span never leaves the pixels [cx0, cx1] it starts from; where it is
// empty, px1 < px0.
class TurnedSpans {
public:
    TurnedSpans(const Placement& pl, const raster::TexelRegion& t, int cx0, int cx1, int cy0) : cx0_(cx0), cx1_(cx1) {
        const double c0 = cx0 + 0.5;
        double lx0, ly0;
        pl.local(c0, cy0 + 0.5, lx0, ly0);
        // d/dcentre and d/drow of each coordinate.
        axis_[0] = Axis(lx0, pl.c * pl.ixs, -pl.s * pl.ixs, t.x0, t.x1, c0);
        axis_[1] = Axis(ly0, pl.s * pl.iys, pl.c * pl.iys, t.y0, t.y1, c0);
    }
    // Rows cy0 to cy0 + count - 1.
    void spans(int count, int* px0, int* px1) const {
        const Axis &x = axis_[0], &y = axis_[1];
        int k = 0;
#if defined(__SSE2__)
        const __m128d first_x = _mm_set1_pd(x.first), last_x = _mm_set1_pd(x.last), step_x = _mm_set1_pd(x.dt);
        const __m128d first_y = _mm_set1_pd(y.first), last_y = _mm_set1_pd(y.last), step_y = _mm_set1_pd(y.dt);
        // The first pixel no further left than cx0 nor right than cx1 + 1
        // (empty), the last no further left than cx0 - 1 (empty) nor right
        // than cx1: whole numbers the conversions hold exactly. A bound that
        // is not a number leaves the row its whole width.
        const __m128d left = _mm_set1_pd(cx0_), past_right = _mm_set1_pd(cx1_ + 1);
        const __m128d before_left = _mm_set1_pd(cx0_ - 1), right = _mm_set1_pd(cx1_);
        const __m128d two = _mm_set1_pd(2), bias = _mm_set1_pd(kBias);
        const __m128i bias_i = _mm_set1_epi32(kBias);
        __m128d row = _mm_set_pd(1, 0);
        for (; k + 2 <= count; k += 2, row = _mm_add_pd(row, two)) {
            const __m128d dx = _mm_mul_pd(row, step_x), dy = _mm_mul_pd(row, step_y);
            __m128d lo = _mm_max_pd(_mm_max_pd(_mm_add_pd(first_x, dx), _mm_add_pd(first_y, dy)), left);
            __m128d hi = _mm_min_pd(_mm_min_pd(_mm_add_pd(last_x, dx), _mm_add_pd(last_y, dy)), right);
            lo = _mm_min_pd(lo, past_right), hi = _mm_max_pd(hi, before_left);
            // Rounded up and down by truncation, of positive numbers: ceil(lo)
            // = kBias - trunc(kBias - lo) and floor(hi) = trunc(hi + kBias) -
            // kBias. The sums round to the nearest double, never across a
            // whole number the exact sum lies beyond, so a row only ever
            // gains a pixel by it (within 1e-13 of a whole number).
            const __m128i first = _mm_sub_epi32(bias_i, _mm_cvttpd_epi32(_mm_sub_pd(bias, lo)));
            const __m128i last = _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(hi, bias)), bias_i);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(px0 + k), first);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(px1 + k), last);
        }
#endif
        for (; k < count; ++k) one(k, px0[k], px1[k]);
        // A coordinate that hardly changes along a row leaves a row all in
        // or all out.
        for (const Axis& a : axis_)
            if (a.flat)
                for (k = 0; k < count; ++k) {
                    const double v = a.v + k * a.dv;
                    if (!(v >= a.lo_v && v <= a.hi_v)) px1[k] = px0[k] - 1;
                }
    }

    // The rows cy0 to cy0 + count - 1 with pixels in them, in order: those
    // of `limit` pixels at most to `short_rows`, the others to `long_rows`.
    // Each row's span is the one spans() gives it.
    void rows(int count, int cy0, int limit, raster::TurnedRow* short_rows, int& short_count,
              raster::TurnedRow* long_rows, int& long_count) const {
#if defined(VL_RASTER_AVX2)
        if (!axis_[0].flat && !axis_[1].flat && raster::avx2::available()) {
            rows_by_fours(count, cy0, limit, short_rows, short_count, long_rows, long_count);
            return;
        }
#endif
        int first[H], last[H];
        spans(count, first, last);
        Sorter sort{cy0, limit, short_rows, long_rows};
        for (int k = 0; k < count; ++k) sort(k, first[k], last[k]);
        short_count = sort.short_count, long_count = sort.long_count;
    }

private:
    static constexpr double kSpare = 1.0 / 64;
    static constexpr int kBias = 1024;  // more than a row's pixels, and one

    // Row k's span one row at a time, as spans() works it out two at a time.
    void one(int k, int& px0, int& px1) const {
        const Axis &x = axis_[0], &y = axis_[1];
        const double from = std::max(x.first + k * x.dt, y.first + k * y.dt);
        const double to = std::min(x.last + k * x.dt, y.last + k * y.dt);
        // As there, a bound that is not a number gives way to cx0 or cx1.
        const double lo = std::min(std::max(static_cast<double>(cx0_), from), cx1_ + 1.0);
        const double hi = std::max(std::min(static_cast<double>(cx1_), to), cx0_ - 1.0);
        const int lo_t = static_cast<int>(lo), hi_t = static_cast<int>(hi);
        px0 = lo_t + (lo_t < lo), px1 = hi_t - (hi_t > hi);
    }

    // Sorts rows as they come, counting them in locals (no store to a row
    // can change them).
    struct Sorter {
        int cy0, limit;
        raster::TurnedRow *short_rows, *long_rows;
        int short_count = 0, long_count = 0;
        void operator()(int k, int px0, int px1) {
            const int n = px1 - px0 + 1;
            if (n <= 0) return;
            if (n <= limit) short_rows[short_count++] = {cy0 + k, px0, n};
            else long_rows[long_count++] = {cy0 + k, px0, n};
        }
    };

#if defined(VL_RASTER_AVX2)
    // rows() with the spans four rows at a time, by the same operations as
    // spans() (so the same spans), and each four sorted as they come: where
    // none is long, those with pixels are written to the short list at once,
    // three ints a row in two stores; others go one by one. The list has room
    // for the rows written past its end: no more than the rows before them.
    // No axis may be flat.
    VL_AVX2 void rows_by_fours(int count, int cy0, int limit, raster::TurnedRow* short_rows, int& short_count,
                               raster::TurnedRow* long_rows, int& long_count) const {
        static_assert(sizeof(raster::TurnedRow) == 12, "four rows are written as twelve ints");
        // For each set of lanes with pixels, the lanes that move to the front.
        alignas(16) static constexpr std::int32_t kToFront[16][4] = {
            {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 0, 2, 3}, {0, 1, 2, 3}, {2, 0, 1, 3}, {0, 2, 1, 3}, {1, 2, 0, 3}, {0, 1, 2, 3},
            {3, 0, 1, 2}, {0, 3, 1, 2}, {1, 3, 0, 2}, {0, 1, 3, 2}, {2, 3, 0, 1}, {0, 2, 3, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}};
        const Axis &x = axis_[0], &y = axis_[1];
        const __m256d first_x = _mm256_set1_pd(x.first), last_x = _mm256_set1_pd(x.last), step_x = _mm256_set1_pd(x.dt);
        const __m256d first_y = _mm256_set1_pd(y.first), last_y = _mm256_set1_pd(y.last), step_y = _mm256_set1_pd(y.dt);
        const __m256d left = _mm256_set1_pd(cx0_), past_right = _mm256_set1_pd(cx1_ + 1);
        const __m256d before_left = _mm256_set1_pd(cx0_ - 1), right = _mm256_set1_pd(cx1_);
        const __m256d four = _mm256_set1_pd(4), bias = _mm256_set1_pd(kBias);
        const __m128i bias_i = _mm_set1_epi32(kBias), ones = _mm_set1_epi32(1), past_limit = _mm_set1_epi32(limit);
        // (py, px0, n) of rows 0 to 3 from [py0..3 px0_0..3] and [n0..3 n0..3].
        const __m256i take_0 = _mm256_setr_epi32(0, 4, 0, 1, 5, 0, 2, 6), take_n0 = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 0, 0);
        const __m256i take_1 = _mm256_setr_epi32(0, 3, 7, 0, 0, 0, 0, 0), take_n1 = _mm256_setr_epi32(2, 0, 0, 3, 0, 0, 0, 0);
        Sorter sort{cy0, limit, short_rows, long_rows};
        __m256d row = _mm256_setr_pd(0, 1, 2, 3);
        __m128i py = _mm_setr_epi32(cy0, cy0 + 1, cy0 + 2, cy0 + 3);
        int k = 0;
        for (; k + 4 <= count; k += 4, row = _mm256_add_pd(row, four), py = _mm_add_epi32(py, _mm_set1_epi32(4))) {
            const __m256d dx = _mm256_mul_pd(row, step_x), dy = _mm256_mul_pd(row, step_y);
            __m256d lo = _mm256_max_pd(_mm256_max_pd(_mm256_add_pd(first_x, dx), _mm256_add_pd(first_y, dy)), left);
            __m256d hi = _mm256_min_pd(_mm256_min_pd(_mm256_add_pd(last_x, dx), _mm256_add_pd(last_y, dy)), right);
            lo = _mm256_min_pd(lo, past_right), hi = _mm256_max_pd(hi, before_left);
            const __m128i first = _mm_sub_epi32(bias_i, _mm256_cvttpd_epi32(_mm256_sub_pd(bias, lo)));
            const __m128i last = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(hi, bias)), bias_i);
            const __m128i n = _mm_add_epi32(_mm_sub_epi32(last, first), ones);
            const int has_pixels = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n, _mm_setzero_si128())));
            if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n, past_limit))) == 0) {
                // None long: the rows with pixels moved to the front (most
                // often all four, which stay as they are), the others
                // written past them and left.
                __m128i rows_py = py, rows_first = first, rows_n = n;
                if (has_pixels != 15) {
                    const __m128i to_front = _mm_load_si128(reinterpret_cast<const __m128i*>(kToFront[has_pixels]));
                    const auto front = [&](__m128i v) VL_AVX2 {
                        return _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(v), to_front));
                    };
                    rows_py = front(py), rows_first = front(first), rows_n = front(n);
                }
                const __m256i at = _mm256_setr_m128i(rows_py, rows_first), ns = _mm256_broadcastsi128_si256(rows_n);
                int* const out = &short_rows[sort.short_count].py;
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                    _mm256_blend_epi32(_mm256_permutevar8x32_epi32(at, take_0),
                                                       _mm256_permutevar8x32_epi32(ns, take_n0), 0x24));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                                 _mm256_castsi256_si128(_mm256_blend_epi32(_mm256_permutevar8x32_epi32(at, take_1),
                                                                           _mm256_permutevar8x32_epi32(ns, take_n1), 0x09)));
                sort.short_count += __builtin_popcount(static_cast<unsigned>(has_pixels));
                continue;
            }
            alignas(16) int px0[4], px1[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(px0), first);
            _mm_store_si128(reinterpret_cast<__m128i*>(px1), last);
            for (int i = 0; i < 4; ++i) sort(k + i, px0[i], px1[i]);
        }
        for (; k < count; ++k) {
            int px0, px1;
            one(k, px0, px1);
            sort(k, px0, px1);
        }
        short_count = sort.short_count, long_count = sort.long_count;
    }
#endif
    // Where along the row a coordinate lies in [a, b]: between the pixels
    // first <= last (centres less a half, and the spare), which step by dt
    // from row to row. Adding the same step to both keeps them in order, so
    // they are sorted once.
    //
    // Every member is set by the constructor that takes the coordinate, and
    // none before: zeroing the pair of axes first had cost a 2 x 2 turned
    // draw some 7% of its time.
    struct Axis {
        Axis() = default;
        Axis(double v0, double along, double down, double a, double b, double c0) {
            flat = std::fabs(along) < 1e-9;
            if (flat) {
                // The coordinate hardly changes along a row: the centres do
                // not narrow it.
                v = v0, dv = down, lo_v = a - kSpare, hi_v = b + kSpare;
                first = -HUGE_VAL, last = HUGE_VAL, dt = 0;
                return;
            }
            v = dv = lo_v = hi_v = 0;
            const double inv = 1 / along;
            double t1 = c0 + (a - v0) * inv, t2 = c0 + (b - v0) * inv;
            if (t2 < t1) std::swap(t1, t2);
            first = t1 - (kSpare + 0.5), last = t2 + (kSpare - 0.5);
            dt = -down * inv;
        }
        bool flat;
        double v, dv, lo_v, hi_v;
        double first, last, dt;
    };
    int cx0_, cx1_;
    Axis axis_[2];
};

// What every path of draw_texels reads, in locals: a store through the
// picture's bytes could alias anything reached through a reference, and
// force a reload per pixel.
struct TexelDraw {
    std::uint8_t* out;
    const std::uint8_t* texels;
    std::size_t tex_w;
    unsigned writes;
    bool alpha_test;
    raster::Shade sh;
    bool shaded;
    int cx0, cx1, cy0, cy1;  // the target pixels the region can reach

    // One texel, shaded, written over one pixel.
    template <Blend M>
    void plot(int px, int py, int ix, int iy) const {
        const std::uint8_t* s = texels + (static_cast<std::size_t>(iy) * tex_w + static_cast<std::size_t>(ix)) * 4;
        int r = s[0], g = s[1], b = s[2], a = s[3];
        if (shaded) sh.apply(s, r, g, b, a);
        raster::put<M>(at(px, py), r, g, b, a, writes, alpha_test);
    }
    std::uint8_t* at(int px, int py) const {
        return out + (static_cast<std::size_t>(py) * W + static_cast<std::size_t>(px)) * 4;
    }
    // Writes n texels, shaded, from px on row py.
    template <Blend M>
    void span(int px, int py, const std::uint8_t* src, int n) const {
        raster::blend_span<M>(at(px, py), src, n, sh, writes, alpha_test);
    }
    // The same n texels over `rows` rows from py down.
    template <Blend M>
    void rows(int px, int py, const std::uint8_t* src, int n, int rows) const {
        std::ptrdiff_t below[H];
        for (int r = 0; r < rows; ++r) below[r] = std::ptrdiff_t{r} * W * 4;
        this->rows<M>(px, py, src, n, below, rows);
    }
    // The same n texels over rows anywhere, from px on: row r starts
    // `below[r]` bytes past pixel px of row py.
    template <Blend M>
    void rows(int px, int py, const std::uint8_t* src, int n, const std::ptrdiff_t* below, int rows) const {
        if (rows == 1) span<M>(px, py + static_cast<int>(below[0] / (W * 4)), src, n);
        else raster::blend_rows<M>(at(px, py), below, rows, src, n, sh, writes, alpha_test);
    }
};

// The texel index under each of `count` centres v0 + k + 0.5 along one axis
// of an unturned draw, -1 where none: out[k] = int(o + (m * ((v0 + k) + 0.5
// - p) + q) * inv) where that lies in [lo, hi). local() works a coordinate out
// by the same operations in the same order (its subtraction of the other
// axis's part is an addition of its negation), so each index is the one it
// gives. Two at a time with SSE2, with no branch but the loop's.
void texel_indices(int* out, int v0, int count, double o, double m, double p, double q, double inv, double lo,
                   double hi) {
    int k = 0;
#if defined(__SSE2__)
    const __m128d vo = _mm_set1_pd(o), vm = _mm_set1_pd(m), vp = _mm_set1_pd(p), vq = _mm_set1_pd(q);
    const __m128d vinv = _mm_set1_pd(inv), vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
    const __m128d half = _mm_set1_pd(0.5), two = _mm_set1_pd(2), none = _mm_set1_pd(-1);
    __m128d at = _mm_set_pd(v0 + 1, v0);  // whole numbers, stepped exactly
    for (; k + 2 <= count; k += 2, at = _mm_add_pd(at, two)) {
        const __m128d l =
            _mm_add_pd(vo, _mm_mul_pd(_mm_add_pd(_mm_mul_pd(vm, _mm_sub_pd(_mm_add_pd(at, half), vp)), vq), vinv));
        const __m128d in = _mm_and_pd(_mm_cmpge_pd(l, vlo), _mm_cmplt_pd(l, vhi));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                         _mm_cvttpd_epi32(_mm_or_pd(_mm_and_pd(in, l), _mm_andnot_pd(in, none))));
    }
#endif
    for (; k < count; ++k) {
        const double l = o + (m * ((v0 + k) + 0.5 - p) + q) * inv;
        out[k] = l >= lo && l < hi ? static_cast<int>(l) : -1;
    }
}

// Whether any of the columns (a, b] is missing (-1), and whether any does
// not follow the one before: nonzero counts, not how many. Four at a time
// with SSE2: a wide draw has hundreds.
struct ColumnsBetween {
    int gaps = 0, jumps = 0;
};
inline ColumnsBetween columns_between(const int* out, int a, int b) {
    ColumnsBetween c;
    int k = a + 1;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(1);
    __m128i differ = _mm_setzero_si128(), signs = _mm_setzero_si128();
    for (; k + 4 <= b + 1; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k - 1));
        differ = _mm_or_si128(differ, _mm_xor_si128(v, _mm_add_epi32(before, one)));
        signs = _mm_or_si128(signs, v);
    }
    c.gaps = _mm_movemask_ps(_mm_castsi128_ps(signs)) != 0;
    c.jumps = _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; k <= b; ++k) {
        c.gaps |= out[k] < 0;
        c.jumps |= out[k] != out[k - 1] + 1;
    }
    return c;
}

// to[i] = 4 * columns[i], the byte offset of each texel in its row.
inline void byte_offsets(std::int32_t* to, const int* columns, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_slli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i)), 2));
#endif
    for (; i < n; ++i) to[i] = columns[i] * 4;
}

// No rotation but quarter turns of 0 or 180: the texel column depends only
// on the target column and the texel row only on the target row, so both are
// looked up once. The values are the same expression the per-pixel test
// evaluates.
template <Blend M>
void draw_unturned(const TexelDraw& d, std::vector<int>& columns, const Texels& t, const Placement& pl) {
    const int cx0 = d.cx0, cx1 = d.cx1;
    int first = cx1 + 1, last = cx0 - 1, valid = 0;
    bool contiguous = true;
    const bool stepped = pl.c == 1 && pl.ixs == 1 && on_fine_grid(pl.x) && on_fine_grid(pl.ox);
    if (stepped) {
        // Unturned at scale 1, on such positions every step of the
        // expression is exact: the column under px is ox + 0.5 - x + px, so
        // the covered columns step by one from where it reaches x0 and
        // follow without being looked up.
        const double a = pl.ox + 0.5 - pl.x;
        first = ceil_to(t.x0 - a, 0, cx0, cx1 + 1);
        last = ceil_to(t.x1 - a, -1, cx0 - 1, cx1);
        if (first > last) return;
        valid = last - first + 1;
        // The scratch never shrinks: a draw after a narrower one would
        // otherwise clear what it grows by, only to overwrite it.
        if (columns.empty()) columns.resize(1);
        columns[0] = static_cast<int>(a + first);
    } else {
        // Every column first, as local() maps the row's centres (on the
        // draw's own y), then where they lie: the ends, and whether any
        // column between them is missing or does not follow the one before.
        const int count = cx1 - cx0 + 1;
        if (columns.size() < static_cast<std::size_t>(count)) columns.resize(static_cast<std::size_t>(count));
        int* const out = columns.data();
        texel_indices(out, cx0, count, pl.ox, pl.c, pl.x, -pl.row(pl.y).sdy, pl.ixs, t.x0, t.x1);
        int a = 0, b = count - 1;
        while (a < count && out[a] < 0) ++a;
        if (a == count) return;
        while (out[b] < 0) --b;
        const ColumnsBetween between = columns_between(out, a, b);
        first = cx0 + a, last = cx0 + b, valid = b - a + 1 - between.gaps;
        contiguous = between.jumps == 0;
    }
    // The columns a row covers run without a gap (the mapping is monotonic),
    // so each row is one span: read straight from the texel row where the
    // columns step by one (scale 1), otherwise gathered first (stretched or
    // mirrored).
    const bool one_span = valid == last - first + 1;
    if (!one_span) contiguous = false;
    const int n = last - first + 1;
    const int* const col = columns.data() - cx0;  // looked up: by target column
    const int col_first = stepped ? columns[0] : col[first];
    // The texel columns the span reads lie between its ends' (the mapping
    // is monotonic): rows equal there give the span the same texels.
    const int col_last = stepped ? col_first + n - 1 : col[last];
    const int read_from = std::min(col_first, col_last);
    const std::size_t read_bytes = static_cast<std::size_t>(std::abs(col_last - col_first) + 1) * 4;
    const auto texel_row = [&](int iy) { return d.texels + static_cast<std::size_t>(iy) * d.tex_w * 4; };
    // Whether texel rows a and b give the span the same texels: the frame
    // says which rows are alike; otherwise they are compared.
    const auto same_texels = [&](int a, int b) {
        if (t.first_alike) return t.first_alike[a] == t.first_alike[b];
        const std::uint8_t *ra = texel_row(a) + read_from * 4, *rb = texel_row(b) + read_from * 4;
        std::uint32_t ta, tb;  // most rows that differ do so in their first texel
        std::memcpy(&ta, ra, 4), std::memcpy(&tb, rb, 4);
        return ta == tb && std::memcmp(ra, rb, read_bytes) == 0;
    };
    // The texel row under each target row (-1 where none), as local()
    // gives it at the row's centre, all of them first in the same way as
    // the columns.
    int texel_rows[H];
    if (pl.c == 1 && pl.iys == 1 && on_fine_grid(pl.y) && on_fine_grid(pl.oy)) {
        // Unturned at scale 1 on such positions, as the columns above: the
        // row under py is oy + 0.5 - y + py, exactly, so the rows covered
        // step by one from where it reaches y0 (the sine's part is a zero).
        const double b = pl.oy + 0.5 - pl.y;
        const int top = ceil_to(t.y0 - b, 0, d.cy0, d.cy1 + 1), bottom = ceil_to(t.y1 - b, -1, d.cy0 - 1, d.cy1);
        int k = 0;
        for (; k < top - d.cy0; ++k) texel_rows[k] = -1;
        int row = top <= bottom ? static_cast<int>(b + top) : 0;
#if defined(__SSE2__)
        __m128i rows4 = _mm_add_epi32(_mm_set1_epi32(row), _mm_set_epi32(3, 2, 1, 0));
        for (; k + 4 <= bottom - d.cy0 + 1; k += 4, row += 4, rows4 = _mm_add_epi32(rows4, _mm_set1_epi32(4)))
            _mm_storeu_si128(reinterpret_cast<__m128i*>(texel_rows + k), rows4);
#endif
        for (; k <= bottom - d.cy0; ++k) texel_rows[k] = row++;
        for (; k <= d.cy1 - d.cy0; ++k) texel_rows[k] = -1;
    } else {
        texel_indices(texel_rows, d.cy0, d.cy1 - d.cy0 + 1, pl.oy, pl.c, pl.y, pl.s * (pl.x - pl.x), pl.iys, t.y0,
                      t.y1);
    }
    const auto row_at = [&](int py, int& iy) {
        iy = texel_rows[py - d.cy0];
        return iy >= 0;
    };
    alignas(16) std::uint8_t gathered[W * 4];
    int gathered_row = -1;  // the texel row `gathered` holds; stretched rows repeat it
    std::int32_t offsets[W];  // of each gathered texel in its row (a row's bytes fit easily)
    if (one_span && !contiguous) byte_offsets(offsets, col + first, n);
    static_assert(raster::RowTexels::kMax >= W);
    const raster::RowTexels gather(offsets, one_span && !contiguous ? n : 0, t.width);
    const auto span_of = [&](int iy) {
        const std::uint8_t* const row = texel_row(iy);
        if (contiguous) return row + static_cast<std::size_t>(col_first) * 4;
        if (iy != gathered_row) gather.read(gathered, row);
        gathered_row = iy;
        return static_cast<const std::uint8_t*>(gathered);
    };
    // Rows narrower than this gain less from a group's blend shared across
    // the draw than the classes cost them a row.
    constexpr int kClassWorthPixels = 16;
    // Where no row of the region is like an earlier one (a label, a
    // figure's part), every row would be a class of its own: the rows
    // below, which the classes would not join, go row by row.
    const auto rows_alike = [&] {
        for (int y = t.y0; y < t.y1; ++y)
            if (t.first_alike[y] != y) return true;
        return false;
    };
    if (M == Blend::Normal && one_span && t.first_alike && d.cy1 > d.cy0 && n >= kClassWorthPixels && rows_alike()) {
        // Rows anywhere in the draw whose texel rows have the same bytes (a
        // dithered background repeats two rows all the way down, a bone its
        // shaft) are written together, each group's part of the blend worked
        // out once for all of them: no two rows share a pixel, so the order
        // does not matter. A row's class is the first texel row like it
        // (Frame::first_alike). A class's rows are noted as runs of
        // neighbouring rows (a stretched or alike image has long ones),
        // each run linked to the next of its class, so they are listed
        // without going row by row through the links. The classes being
        // written are kept in a small table by their first row, each with
        // its last run; a class that meets another in the table starts
        // again as a new one, which costs a group's blend worked out twice,
        // never a wrong pixel.
        struct Class {
            int key, tail;
        };
        struct Run {
            int first, last, next, texel_row;  // texel_row < 0: not the class's first run
        };
        // A class's key is a texel row no later than the rows of its class,
        // so only the first t.y1 places of the table are ever looked at:
        // a small image starts only those.
        Class open[64];
        std::fill_n(open, std::min(64, t.y1), Class{-1, -1});
        Run runs[H];
        int count = 0;
        // The run being extended, kept here: the class of the row above,
        // which rows following their own class join without the table.
        int run_key = -1, run_last = -1;
        const auto close_run = [&] {
            if (run_key >= 0) runs[count - 1].last = run_last;
            run_key = -1;
        };
        const int m = d.cy1 - d.cy0 + 1;
        for (int k = 0; k < m; ++k) {
            int iy = 0;
            if (!row_at(d.cy0 + k, iy)) {
                close_run();
                continue;
            }
            const int key = t.first_alike[iy];
            if (key == run_key) {
                run_last = k;
                continue;
            }
            close_run();
            Class& c = open[key % 64];
            const bool head = c.key != key;
            if (!head) runs[c.tail].next = count;
            c.key = key, c.tail = count, run_key = key, run_last = k;
            runs[count++] = {k, k, -1, head ? iy : -1};
        }
        close_run();
        std::ptrdiff_t below[H];
        const raster::NormalRows write(d.sh, d.writes, d.alpha_test);
        for (int r = 0; r < count; ++r) {
            if (runs[r].texel_row < 0) continue;
            int rows = 0;
            for (int q = r; q >= 0; q = runs[q].next)
                for (int j = runs[q].first; j <= runs[q].last; ++j) below[rows++] = std::ptrdiff_t{j} * W * 4;
            const std::uint8_t* const src = span_of(runs[r].texel_row);
            if (rows == 1) d.span<M>(first, d.cy0 + runs[r].first, src, n);
            else write(d.at(first, d.cy0), below, rows, src, n);
        }
        return;
    }
    int iy = 0;
    bool inside = d.cy0 <= d.cy1 && row_at(d.cy0, iy);
    for (int py = d.cy0; py <= d.cy1;) {
        if (!inside) {
            ++py;
            inside = py <= d.cy1 && row_at(py, iy);
            continue;
        }
        if (!one_span) {
            for (int px = first; px <= last; ++px)
                if (col[px] >= 0) d.plot<M>(px, py, col[px], iy);
            ++py;
            inside = py <= d.cy1 && row_at(py, iy);
            continue;
        }
        const std::uint8_t* const src = span_of(iy);
        // The rows below that take the same texels, written with this one
        // (under the Normal blend each group's part of the blend is worked
        // out once for them all, under the others what the blend works
        // with): the same texel row stretched, or one with the same bytes.
        // The first row that does not is the next to draw. Each is compared
        // with the one above it: equal texels are equal all the way down.
        int rows = 1, next = 0, above = iy;
        inside = false;
        for (; py + rows <= d.cy1; ++rows) {
            inside = row_at(py + rows, next);
            if (!inside || (next != above && !same_texels(next, above))) break;
            above = next;
            inside = false;
        }
        d.rows<M>(first, py, src, n, rows);
        py += rows, iy = next;
    }
}

// A quarter turn: the texel column depends only on the target row and the
// texel row only on the target column; each row reads one texel column,
// gathered into a span.
template <Blend M>
void draw_quarter_turned(const TexelDraw& d, std::vector<int>& columns, const Texels& t, const Placement& pl) {
    const int cx0 = d.cx0, cx1 = d.cx1;
    columns.assign(static_cast<std::size_t>(cx1 - cx0 + 1), -1);
    int first = cx1 + 1, last = cx0 - 1, valid = 0;
    for (int px = cx0; px <= cx1; ++px) {
        double unused, ly;
        pl.local(px + 0.5, pl.y, unused, ly);
        if (ly >= t.y0 && ly < t.y1) {
            columns[static_cast<std::size_t>(px - cx0)] = static_cast<int>(ly);
            first = std::min(first, px), last = std::max(last, px);
            ++valid;
        }
    }
    if (valid == 0) return;
    const bool one_span = valid == last - first + 1;
    const int n = last - first + 1;
    const int* const texel_row = columns.data() - cx0;
    // Where each pixel of the span reads in a texel column, and the column
    // `gathered` holds: rows of a stretched image read the same one again.
    std::size_t at[W];
    if (one_span)
        for (int i = 0; i < n; ++i) at[i] = static_cast<std::size_t>(texel_row[first + i]) * d.tex_w * 4;
    // The same offsets narrowed, for the vector gather, where the frame is small enough.
    const bool narrow_offsets = static_cast<std::size_t>(t.height) * d.tex_w * 4 <= raster::kMaxGatherOffset;
    std::int32_t at32[W];
    if (one_span && narrow_offsets)
        for (int i = 0; i < n; ++i) at32[i] = static_cast<std::int32_t>(at[i]);
    alignas(16) std::uint8_t gathered[W * 4];
    int gathered_column = -1;
    for (int py = d.cy0; py <= d.cy1; ++py) {
        double lx, unused;
        pl.local(pl.x, py + 0.5, lx, unused);
        if (!(lx >= t.x0 && lx < t.x1)) continue;
        const int ix = static_cast<int>(lx);
        if (!one_span) {
            for (int px = first; px <= last; ++px)
                if (texel_row[px] >= 0) d.plot<M>(px, py, ix, texel_row[px]);
            continue;
        }
        if (ix != gathered_column) {
            const std::uint8_t* const column = d.texels + static_cast<std::size_t>(ix) * 4;
            if (narrow_offsets) raster::gather_texels(gathered, column, at32, n);
            else
                for (int i = 0; i < n; ++i) std::memcpy(gathered + i * 4, column + at[i], 4);
            gathered_column = ix;
        }
        // The rows below that read the same texel column, written with this
        // one under the Normal blend.
        int rows = 1;
        for (; M == Blend::Normal && py + rows <= d.cy1; ++rows) {
            pl.local(pl.x, py + rows + 0.5, lx, unused);
            if (!(lx >= t.x0 && lx < t.x1) || static_cast<int>(lx) != ix) break;
        }
        d.rows<M>(first, py, gathered, n, rows);
        py += rows - 1;
    }
}

// Turned: per row, the span where the frame can lie, then the exact test for
// each pixel of it. Where a clear source changes nothing (any blend but
// Replace without the alpha test), the row's texels are gathered, clear ones
// where the frame does not lie, and written as one span.
template <Blend M>
void draw_turned(const TexelDraw& d, const Texels& t, const Placement& pl) {
    const bool clear_is_skipped = M != Blend::Replace || d.alpha_test;
    const raster::TexelRegion region{d.texels, t.width, static_cast<double>(t.x0), static_cast<double>(t.x1),
                                     static_cast<double>(t.y0), static_cast<double>(t.y1),
                                     t.rows_alike ? d.texels : nullptr};
    // Every row's span first, in a loop with nothing else in it. Rows this
    // short are not worth a span each: they are noted, and written together
    // in groups of four pixels, two groups at a time with AVX2, whichever
    // rows they come from; the longer rows follow, one at a time (no two
    // rows share a pixel, so the order does not matter).
    constexpr int kShortRow = 12;
    raster::TurnedRow short_rows[H], long_rows[H];
    int short_count, long_count;
    // A short row goes in whole, clear texels where the frame does not lie:
    // they give back the destination as it was.
    TurnedSpans(pl, region, d.cx0, d.cx1, d.cy0)
        .rows(d.cy1 - d.cy0 + 1, d.cy0, clear_is_skipped ? kShortRow : 0, short_rows, short_count, long_rows, long_count);
    if (short_count > 0)
        raster::blend_short_rows<M>(d.out, pl, region, short_rows, short_count, {d.cx0, d.cx1, d.cy0, d.cy1}, d.sh,
                                    d.writes, d.alpha_test, t.row_colours);
    if (clear_is_skipped) {
        raster::blend_long_rows<M>(d.out, pl, region, long_rows, long_count, d.sh, d.writes, d.alpha_test);
        return;
    }
    for (int k = 0; k < long_count; ++k) {
        const int py = long_rows[k].py, px0 = long_rows[k].px0, n = long_rows[k].n;
        const double cy = py + 0.5;
        for (int px = px0; px < px0 + n; ++px) {
            int ix, iy;
            if (!pl.texel_at(px + 0.5, cy, t.width, t.height, ix, iy)) continue;
            if (ix < t.x0 || ix >= t.x1 || iy < t.y0 || iy >= t.y1) continue;
            d.plot<M>(px, py, ix, iy);
        }
    }
}

// Draws placed texels, each shaded (tint and alpha) before it is written.
void draw_texels(Picture& dst, std::vector<int>& columns, const Pen& pen, const Texels& t, const Placement& pl,
                 const raster::Shade& shade, const RowNotes& notes) {
    // Target rows and columns the region can reach.
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    const double sx0 = (t.x0 - pl.ox) * pl.xs, sx1 = (t.x1 - pl.ox) * pl.xs;
    const double sy0 = (t.y0 - pl.oy) * pl.ys, sy1 = (t.y1 - pl.oy) * pl.ys;
    if (pl.s == 0 && std::isfinite(sx0) && std::isfinite(sx1) && std::isfinite(sy0) && std::isfinite(sy1)) {
        // Unturned or upside down, c is 1 or -1 and the sine's part of each
        // corner a zero (of either sign, which rounding down gives back the
        // same): x and y each come from one end of the region or the other.
        const double ax = pl.x + pl.c * sx0, bx = pl.x + pl.c * sx1;
        const double ay = pl.y + pl.c * sy0, by = pl.y + pl.c * sy1;
        minx = std::min(ax, bx), maxx = std::max(ax, bx);
        miny = std::min(ay, by), maxy = std::max(ay, by);
    } else {
        for (int corner = 0; corner < 4; ++corner) {
            double wx, wy;
            pl.world(corner & 1 ? t.x1 : t.x0, corner & 2 ? t.y1 : t.y0, wx, wy);
            minx = std::min(minx, wx), maxx = std::max(maxx, wx);
            miny = std::min(miny, wy), maxy = std::max(maxy, wy);
        }
        if (!(maxx >= minx) || !(maxy >= miny)) return;
    }
    const TexelDraw d{dst.rgba.data(),
                      t.rgba,
                      static_cast<std::size_t>(t.width),
                      pen.writes,
                      pen.alpha_test,
                      shade,
                      !shade.identity(),
                      floor_to(minx, -1, 0, W),
                      floor_to(maxx, 1, -1, W - 1),
                      floor_to(miny, -1, 0, H),
                      floor_to(maxy, 1, -1, H - 1)};
    if (d.cx0 > d.cx1 || d.cy0 > d.cy1 || notes.changes_nothing(d.cy0, d.cy1, d.cx0, d.cx1)) return;
    if (notes.ink) notes.ink->add(d.cy0, d.cy1, d.cx0, d.cx1);
    const auto draw_rows = [&](const TexelDraw& rows, bool write_deferred, Blend blend) {
        if (write_deferred) notes.before(dst, rows.cy0, rows.cy1);
        else if (notes.lowered)
            for (int y = rows.cy0; y <= rows.cy1; ++y) notes.lowered->set(static_cast<std::size_t>(y));
        raster::with_blend(blend, [&](auto mode) {
            constexpr Blend M = decltype(mode)::value;
            if (pl.s == 0) draw_unturned<M>(rows, columns, t, pl);
            else if (pl.c == 0) draw_quarter_turned<M>(rows, columns, t, pl);
            else draw_turned<M>(rows, t, pl);
        });
    };
    if (!notes.unchanged) {
        draw_rows(d, true, pen.blend);
        return;
    }
    // A masked blend over a deferred alpha of 0: rows holding only that are
    // left as they are, and rows with an inside change only there, where
    // their bytes hold their alpha, so they are drawn over it alone and
    // stay deferred. Unturned and quarter-turned draws map each pixel on
    // its own, so columns can be left out; a turned draw writes those rows
    // out and draws them whole. Each run of rows alike is drawn on its own:
    // every path maps a row the same way whichever row it starts from. An
    // inside whose bytes hold 255 takes each source as it is, but those of
    // zero alpha: blending off with the alpha test gives the same without
    // weighing the destination.
    const auto& unchanged = *notes.unchanged;
    const auto& lowered = *notes.lowered_bytes;
    const DeferredAlpha& deferred = *notes.deferred;
    const bool by_column = pl.s == 0 || pl.c == 0;
    // Most frames lower no inside row: then no run is split for it (nor
    // for a turned draw, which takes no inside).
    const bool some_lowered = by_column && (lowered & deferred.inside).any();
    const auto lowered_apart = [&](int y, int z) {
        return some_lowered && lowered[static_cast<std::size_t>(y)] != lowered[static_cast<std::size_t>(z)];
    };
    enum Rows { skipped, inside, whole };
    // Rows in the picture, so the bits are read without the bounds test.
    const auto rows_at = [&](int y, int& x0, int& x1) {
        const auto row = static_cast<std::size_t>(y);
        if (unchanged[row]) return skipped;
        if (!by_column || !deferred.inside[row]) return whole;
        x0 = std::max<int>(d.cx0, deferred.inside_x0[row]), x1 = std::min<int>(d.cx1, deferred.inside_x1[row]);
        return x0 <= x1 ? inside : skipped;
    };
    // Whether row y has the inside of the row above, which it then
    // shares, clipped as well: the box's inside is the same span row after
    // row, so most rows of a run are told by this alone.
    const auto same_inside = [&](int y) {
        const auto row = static_cast<std::size_t>(y);
        return !unchanged[row] && deferred.inside[row] && deferred.inside_x0[row] == deferred.inside_x0[row - 1] &&
               deferred.inside_x1[row] == deferred.inside_x1[row - 1] && !lowered_apart(y, y - 1);
    };
    for (int y = d.cy0; y <= d.cy1;) {
        int x0 = 0, x1 = -1;
        const Rows kind = rows_at(y, x0, x1);
        int end = y;
        for (int a = 0, b = -1; end < d.cy1; ++end) {
            if (kind == inside && same_inside(end + 1)) continue;
            const Rows next = rows_at(end + 1, a, b);
            if (next != kind || (kind == inside && (a != x0 || b != x1 || lowered_apart(end + 1, y)))) break;
        }
        if (kind != skipped) {
            TexelDraw rows = d;
            rows.cy0 = y, rows.cy1 = end;
            if (kind == inside) rows.cx0 = x0, rows.cx1 = x1;
            const bool opaque = kind == inside && !lowered[static_cast<std::size_t>(y)];
            if (opaque) rows.alpha_test = true;
            draw_rows(rows, kind == whole, opaque ? Blend::Replace : pen.blend);
        }
        y = end + 1;
    }
}

// A fill's part in the target's ink. Where it stores opaque black into what
// it writes (the box's black inside, its mask's inside), the pixels that
// hold it already: outside the ink, and in the alpha channel of rows whose
// alpha is not lowered. Otherwise the ink it adds its pixels to, if it
// writes colour.
struct Clean {
    const Ink* ink = nullptr;  // null: the fill stores something else
    std::bitset<Picture::kHeight> lowered;
    Ink* adds = nullptr;
};

// Whether a fill of s with this pen stores opaque black into every channel
// it writes, whatever the destination held.
inline bool stores_black(const Source& s, const Pen& pen) {
    const bool stores = pen.blend == Blend::Replace || (pen.blend == Blend::Normal && s.a == 255);
    const unsigned w = pen.writes;
    return stores && !(pen.alpha_test && s.a == 0) && (!(w & 1) || s.r == 0) && (!(w & 2) || s.g == 0) && (!(w & 4) || s.b == 0) &&
           (!(w & 8) || s.a == 255);
}

// What a fill with these notes into a picture with this ink and these rows
// of lowered alpha may pass over, or adds to the ink.
inline Clean clean_for(const Source& s, const Pen& pen, const RowNotes& notes, const Ink& ink,
                       const std::bitset<H>& lowered) {
    Clean c;
    if (stores_black(s, pen)) c.ink = &ink, c.lowered = lowered;
    else c.adds = notes.ink;
    return c;
}

// A constant source over the same span [x0, x1] of the rows [y0, y1]: the
// clipping and the choice of kernel are made once for all of them.
template <Blend M>
inline void fill_block(Picture& dst, int y0, int y1, int x0, int x1, const Source& s, const Pen& pen,
                       const Clean& clean) {
    y0 = std::max(y0, 0), y1 = std::min(y1, H - 1);
    x0 = std::max(x0, 0), x1 = std::min(x1, W - 1);
    if (x1 < x0 || y1 < y0) return;
    const unsigned writes = pen.writes;
    const bool alpha_test = pen.alpha_test;
    std::uint8_t* d = pixel(dst, x0, y0);
    const int n = x1 - x0 + 1;
    if (clean.adds) clean.adds->add(y0, y1, x0, x1);
    if (clean.ink) {
        // Only where the row may hold something else: its whole span where
        // its alpha is written and may be lowered, else the span's part in
        // the ink, if colour is written at all.
        for (int y = y0; y <= y1; ++y, d += W * 4) {
            const auto row = static_cast<std::size_t>(y);
            if ((writes & 8) && clean.lowered.test(row)) {
                raster::store_span(d, n, 0, 0, 0, 255, writes);
                continue;
            }
            if (!(writes & 7)) continue;
            clean.ink->runs(y, x0, x1, [&](int a, int b) {
                raster::store_span(d + (a - x0) * 4, b - a + 1, 0, 0, 0, 255, writes);
            });
        }
        return;
    }
    // Where the result does not depend on the destination (blending off, or
    // an opaque source), the written channels are simply stored.
    if (M == Blend::Replace || (M == Blend::Normal && s.a == 255)) {
        if (M == Blend::Replace && alpha_test && s.a == 0) return;
        if (n <= 8 && writes == 0xF) {
            // A few columns (an outline's sides, the box's five): the pixels
            // themselves, which on rows this short cost less than a span's
            // vector stores and their ends.
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(s.r), static_cast<std::uint8_t>(s.g),
                                       static_cast<std::uint8_t>(s.b), static_cast<std::uint8_t>(s.a)};
            for (int y = y0; y <= y1; ++y, d += W * 4)
                for (int i = 0; i < n; ++i) std::memcpy(d + i * 4, v, 4);
            return;
        }
        for (int y = y0; y <= y1; ++y, d += W * 4) raster::store_span(d, n, s.r, s.g, s.b, s.a, writes);
        return;
    }
    for (int y = y0; y <= y1; ++y, d += W * 4) raster::fill_span<M>(d, n, s.r, s.g, s.b, s.a, writes, alpha_test);
}

// A constant source over one span of a row.
template <Blend M>
inline void fill_span(Picture& dst, int y, int x0, int x1, const Source& s, const Pen& pen, const Clean& clean) {
    fill_block<M>(dst, y, y, x0, x1, s, pen, clean);
}

// The pixels [x0, x1] of row y, clipped to the picture or not.
struct RowRun {
    int y, x0, x1;
};

// A constant source over runs of rows, each on its own as fill_span writes
// it: an outline's ends are a few pixels each, where choosing the kernel
// would cost more than the pixels. What an opaque source stores in every
// channel is stored here, pixel by pixel; anything else goes to fill_span.
template <Blend M>
void fill_runs(Picture& dst, const RowRun* runs, int count, const Source& s, const Pen& pen, const Clean& clean) {
    const bool stores = (M == Blend::Replace && !(pen.alpha_test && s.a == 0)) || (M == Blend::Normal && s.a == 255);
    if (!stores || pen.writes != 0xF || clean.ink) {
        for (int i = 0; i < count; ++i) fill_span<M>(dst, runs[i].y, runs[i].x0, runs[i].x1, s, pen, clean);
        return;
    }
    const std::uint32_t v = static_cast<std::uint32_t>(s.r) | static_cast<std::uint32_t>(s.g) << 8 |
                            static_cast<std::uint32_t>(s.b) << 16 | static_cast<std::uint32_t>(s.a) << 24;
    for (int i = 0; i < count; ++i) {
        const int y = runs[i].y, x0 = std::max(runs[i].x0, 0), x1 = std::min(runs[i].x1, W - 1);
        if (x1 < x0 || y < 0 || y >= H) continue;
        if (clean.adds) clean.adds->add(y, y, x0, x1);
        std::uint8_t* d = pixel(dst, x0, y);
        if (x1 - x0 >= 8) {
            raster::store_span(d, x1 - x0 + 1, s.r, s.g, s.b, s.a, 0xF);
            continue;
        }
        for (int x = x0; x <= x1; ++x, d += 4) std::memcpy(d, &v, 4);
    }
}

// Rounded rectangle geometry in whole pixels: the rows [y0, y1] and, for
// each, the pixels whose centres lie inside the shape.
struct RoundRect {
    bool valid = false;
    double left = 0, top = 0, right = 0, bottom = 0;  // pixel edges of the shape
    double rx = 0, ry = 0;
    int y0 = 0, y1 = -1;

    RoundRect(double x1, double y1_, double x2, double y2, double rxx, double ryy) {
        if (!std::isfinite(x1) || !std::isfinite(y1_) || !std::isfinite(x2) || !std::isfinite(y2)) return;
        if (x1 > x2) std::swap(x1, x2);
        if (y1_ > y2) std::swap(y1_, y2);
        // Pixel edges of the covered pixels: centres in [x1, x2 + 1).
        left = first_pixel(x1), right = first_pixel(x2 + 1);
        top = first_pixel(y1_), bottom = first_pixel(y2 + 1);
        if (right <= left || bottom <= top) return;
        rx = std::isfinite(rxx) ? std::clamp(rxx, 0.0, (right - left) / 2) : 0;
        ry = std::isfinite(ryy) ? std::clamp(ryy, 0.0, (bottom - top) / 2) : 0;
        y0 = to_int(top, -1, H);
        y1 = to_int(bottom - 1, -1, H);
        // The span of a row without inset, the same for every row of a square-cornered shape.
        a0 = first_pixel(left);
        b0 = std::floor(right - 0.5);
        valid = true;
    }
    double a0 = 0, b0 = -1;
    // The covered pixels [a, b] of row y (b < a when none); unclipped.
    void span(int y, double& a, double& b) const {
        if (y < top || y >= bottom) {
            a = 0, b = -1;
            return;
        }
        double inset = 0;
        if (rx > 0 && ry > 0) {
            const double cy = y + 0.5;
            double dy = 0;
            if (cy < top + ry) dy = (top + ry - cy) / ry;
            else if (cy > bottom - ry) dy = (cy - (bottom - ry)) / ry;
            if (dy > 0) inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
        }
        if (inset == 0) {
            a = a0, b = b0;
            return;
        }
        // Centres in [left + inset, right - inset].
        a = first_pixel(left + inset);
        b = std::floor(right - inset - 0.5);
    }
};

// The spans of the rows ys - 1 to ye + 1 of a rounded rectangle, into sa and
// sb from index 0: an outline's row reads the rows next to it too, so every
// span, a square root on a corner's rows, is worked out once. With whole
// pixel edges and a radius of whole or half pixels every step of span is
// exact, so a bottom corner's rows are the top's, mirrored.
void outline_spans(const RoundRect& rr, int ys, int ye, double* sa, double* sb) {
    const bool mirrors = rr.ry * 2 == std::floor(rr.ry * 2) && std::fabs(rr.top) < 1e9 && std::fabs(rr.bottom) < 1e9;
    const double axis = rr.top + rr.bottom - 1;  // a row y mirrors the row axis - y
    for (int y = ys - 1; y <= ye + 1; ++y) {
        const double m = axis - y;
        if (mirrors && m < y && m >= ys - 1) {
            const auto k = static_cast<int>(m) - ys + 1;
            sa[y - ys + 1] = sa[k], sb[y - ys + 1] = sb[k];
            continue;
        }
        rr.span(y, sa[y - ys + 1], sb[y - ys + 1]);
    }
}

// The runs of the outline of the rows [ys, ye] whose spans outline_spans
// gave, moved `shift` whole pixels right, into runs; their count. The
// outline is the edge of the filled shape: its pixels that have a
// side-by-side neighbour outside it. A row's pixels outside the spans of
// both rows next to it, plus its two ends. With `widen` the runs cover the
// outline moved by shift to shift + widen as well: one outline's run and the
// next one's a pixel on touch or overlap, so their union is one run.
int outline_runs(const double* sa, const double* sb, int ys, int ye, int shift, int widen, RowRun* runs) {
    int count = 0;
    for (int y = ys; y <= ye; ++y) {
        const int k = y - ys + 1;
        const double a = sa[k], b = sb[k];
        if (b < a) continue;
        // The inside [il, ir]: covered above and below, and not an end. A
        // row next to one without pixels (spans 0 and -1) has none, moved
        // or not.
        const double il = std::max({sa[k - 1], sa[k + 1], a + 1}), ir = std::min({sb[k - 1], sb[k + 1], b - 1});
        const int l = to_int(a + shift, -1, W), r = to_int(b + shift + widen, -1, W);
        if (ir < il) {
            runs[count++] = {y, l, r};
            continue;
        }
        runs[count++] = {y, l, to_int(il + shift + widen, -1, W) - 1};
        runs[count++] = {y, to_int(ir + shift, -1, W) + 1, r};
    }
    return count;
}

}  // namespace

// --- The frame and the draw state -------------------------------------------

void Canvas::reset_state() {
    blend_ = true;
    masked_ = false;
    alpha_test_ = false;
    write_r_ = write_g_ = write_b_ = write_a_ = true;
    pen_ = make_pen();
}

raster::Pen Canvas::make_pen() const {
    Pen p;
    p.blend = !blend_ ? Blend::Replace : (masked_ ? Blend::Masked : Blend::Normal);
    p.alpha_test = alpha_test_;
    // The screen is what the window shows: it stays opaque.
    const bool alpha = write_a_ && !on_screen_;
    p.writes = (write_r_ ? 1u : 0u) | (write_g_ ? 2u : 0u) | (write_b_ ? 4u : 0u) | (alpha ? 8u : 0u);
    return p;
}

namespace {
// Opaque black over the n pixels from d on (a multiple of a tile's width),
// which may run on from one row into the next. Vector stores of the one
// value, not copies of a black row: a copy reads its source as well, and on
// rows this long the library takes a slower way, so a frame cleared by row
// copies cost half as much again as the same bytes stored.
void store_opaque_black(std::uint8_t* d, std::size_t n) { raster::store_sixteens(d, n, 0xFF000000u); }

void clear_opaque_black(Picture& p) { store_opaque_black(p.rgba.data(), static_cast<std::size_t>(W) * H); }
}  // namespace

bool Ink::any(int y0, int y1, int x0, int x1) const {
    x0 = std::max(x0, 0), x1 = std::min(x1, W - 1), y0 = std::max(y0, 0), y1 = std::min(y1, H - 1);
    if (x1 < x0 || y1 < y0) return true;
    const std::uint64_t tiles = (std::uint64_t{2} << (x1 / kTileWidth)) - (std::uint64_t{1} << (x0 / kTileWidth));
    for (int b = y0 / kTileHeight; b <= y1 / kTileHeight; ++b)
        if (bands[static_cast<std::size_t>(b)] & tiles) return true;
    return false;
}

bool RowNotes::all_black(int y0, int y1, int x0, int x1) const {
    if (black_over->any(y0, y1, x0, x1)) return false;
    for (int y = std::max(y0, 0); y <= std::min(y1, H - 1); ++y)
        if (unsure_rows->test(static_cast<std::size_t>(y))) return false;
    return true;
}

void DeferredAlpha::store(std::uint8_t v) {
    value = v;
    rows.set();
    bare.set();
    inside.reset();
}

bool DeferredAlpha::note_inside(int y, int x0, int x1) {
    const auto row = static_cast<std::size_t>(y);
    if (!bare.test(row)) return false;
    inside_x0[row] = static_cast<std::int16_t>(x0), inside_x1[row] = static_cast<std::int16_t>(x1);
    inside.set(row);
    bare.reset(row);
    return true;
}

void DeferredAlpha::write(Picture& p, int y0, int y1) {
    // Rows in the picture: their bits are read without the bounds test,
    // and most rows a draw covers were written by an earlier one.
    for (int y = std::max(y0, 0); y <= std::min(y1, H - 1); ++y) {
        const auto row = static_cast<std::size_t>(y);
        if (!rows[row]) continue;
        if (inside[row]) {
            // The inside's bytes hold its alpha already.
            const int x0 = inside_x0[row], x1 = inside_x1[row];
            raster::store_span(pixel(p, 0, y), x0, 0, 0, 0, value, 8);
            raster::store_span(pixel(p, x1 + 1, y), W - 1 - x1, 0, 0, 0, value, 8);
        } else {
            raster::store_span(pixel(p, 0, y), W, 0, 0, 0, value, 8);
        }
        rows.reset(row), inside.reset(row), bare.reset(row);
        if (value != 255) lowered.set(row);
    }
}

void DeferredAlpha::write_around(Picture& p, int y, int x0, int x1) {
    if (!rows.test(static_cast<std::size_t>(y))) return;
    if (inside.test(static_cast<std::size_t>(y))) {
        write(p, y, y);
        return;
    }
    bare.reset(static_cast<std::size_t>(y));
    raster::store_span(pixel(p, 0, y), x0, 0, 0, 0, value, 8);
    raster::store_span(pixel(p, x1 + 1, y), W - 1 - x1, 0, 0, 0, value, 8);
    rows.reset(static_cast<std::size_t>(y));
    if (value != 255) lowered.set(static_cast<std::size_t>(y));
}

void RowNotes::before_overwrite(Picture& p, int y, int x0, int x1) const {
    if (deferred) deferred->write_around(p, y, x0, x1);
    if (lowered) lowered->set(static_cast<std::size_t>(y));
}

void RowNotes::note_rows(Picture& p, int y0, int y1) const {
    if (deferred) deferred->write(p, y0, y1);
    if (lowered)
        for (int y = std::max(y0, 0); y <= std::min(y1, H - 1); ++y) (*lowered)[static_cast<std::size_t>(y)] = true;
}

RowNotes Canvas::notes_for(const Pen& p) {
    RowNotes n;
    if (p.writes & 7) n.ink = &target_ink();
    if (on_screen_) return n;
    // A normal blend over alpha 255 gives 255; blending off and the masked
    // blend write alphas of their own.
    if ((p.writes & 8) && p.blend != Blend::Normal) n.lowered = &alpha_lowered_;
    // Only these read or write the destination's alpha: a normal blend
    // that leaves alpha alone takes its factors from the source.
    if (!(p.writes & 8) && p.blend != Blend::Masked) return n;
    if (!deferred_alpha_.rows.any()) return n;
    n.deferred = &deferred_alpha_;
    if (p.blend == Blend::Masked && deferred_alpha_.value == 0)
        n.unchanged = &deferred_alpha_.bare, n.lowered_bytes = &alpha_lowered_;
    return n;
}

void Canvas::note_black(RowNotes& n, const Pen& p) {
    unsure_rows_ = alpha_lowered_ | deferred_alpha_.lowered;
    if (p.writes & 8) unsure_rows_ |= deferred_alpha_.rows;
    n.black_over = &room_ink_, n.unsure_rows = &unsure_rows_;
}

void Canvas::begin_frame() {
    // Only what the buffer may hold besides opaque black is cleared. Its
    // alpha may be lowered where the room's was, unless the room went to the
    // screen: then the buffer is the last screen, opaque throughout.
    std::bitset<H> lowered;
    if (!room_in_screen_) lowered = alpha_lowered_ | deferred_alpha_.lowered;
    // The pixels to store, row after row, gathered into runs that follow
    // one another in memory: a run reaching the end of a row goes on into
    // the next row if that starts with one, so bands inked whole are one
    // store, and a frame inked whole a single one.
    std::size_t from = 0, to = 0;
    const auto store = [&](int y, int a, int b) {
        const std::size_t first = static_cast<std::size_t>(y) * W + static_cast<std::size_t>(a);
        if (first != to) {
            if (to > from) store_opaque_black(pixel(room_, 0, 0) + from * 4, to - from);
            from = first;
        }
        to = static_cast<std::size_t>(y) * W + static_cast<std::size_t>(b) + 1;
    };
    const auto is_lowered = [&](int y) { return lowered.test(static_cast<std::size_t>(y)); };
    for (int band = 0; band < Ink::kBands; ++band) {
        const int y0 = band * Ink::kTileHeight, y1 = y0 + Ink::kTileHeight;
        bool any_lowered = false;
        for (int y = y0; y < y1; ++y) any_lowered |= is_lowered(y);
        // Most bands of most frames hold nothing to clear.
        if (!any_lowered && room_ink_.bands[static_cast<std::size_t>(band)] == 0) continue;
        for (int y = y0; y < y1; ++y) {
            if (is_lowered(y)) store(y, 0, W - 1);
            else room_ink_.runs(y, 0, W - 1, [&](int a, int b) { store(y, a, b); });
        }
    }
    if (to > from) store_opaque_black(pixel(room_, 0, 0) + from * 4, to - from);
    room_ink_.none();
    deferred_alpha_.forget();
    alpha_lowered_.reset();
    on_screen_ = false;
    room_in_screen_ = false;
    room_upside_down_ = false;
    room_shift_x_ = room_shift_y_ = 0;
    reset_state();
}

namespace {
// Calls f(y0, y1, marked) for each run of rows [y0, y1) alike in `rows`:
// they follow one another in memory, so a run takes one pass.
template <class F>
void each_run(const std::bitset<H>& rows, F&& f) {
    for (int y = 0; y < H;) {
        const bool marked = rows.test(static_cast<std::size_t>(y));
        int end = y + 1;
        while (end < H && rows.test(static_cast<std::size_t>(end)) == marked) ++end;
        f(y, end, marked);
        y = end;
    }
}

// The ink of a picture turned end for end: its bands, and the tiles of each,
// in the reverse order (the tiles divide the picture evenly).
Ink upside_down(const Ink& ink) {
    Ink out;
    for (int b = 0; b < Ink::kBands; ++b) {
        std::uint64_t t = ink.bands[static_cast<std::size_t>(b)];
        t = (t >> 1 & 0x5555555555555555u) | (t & 0x5555555555555555u) << 1;
        t = (t >> 2 & 0x3333333333333333u) | (t & 0x3333333333333333u) << 2;
        t = (t >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (t & 0x0F0F0F0F0F0F0F0Fu) << 4;
        out.bands[static_cast<std::size_t>(Ink::kBands - 1 - b)] = __builtin_bswap64(t) >> (64 - Ink::kTiles);
    }
    return out;
}

// The ink of a picture moved by less than a tile each way: a tile's pixels
// land in it and in the tiles next to it that way. `right` and `down` are
// -1, 0 or 1.
Ink moved(const Ink& ink, int right, int down) {
    Ink out;
    out.none();
    for (int b = 0; b < Ink::kBands; ++b) {
        std::uint64_t t = ink.bands[static_cast<std::size_t>(b)];
        if (right > 0) t |= (t << 1) & Ink::kEvery;
        if (right < 0) t |= t >> 1;
        out.bands[static_cast<std::size_t>(b)] |= t;
        if (b + down >= 0 && b + down < Ink::kBands) out.bands[static_cast<std::size_t>(b + down)] |= t;
    }
    return out;
}
}  // namespace

void Canvas::bring_room_back() const {
    // Rows that were not split were opaque, or hold a deferred alpha still
    // noted: their bytes come back as the screen has them.
    if (room_upside_down_) {
        // Turned back end for end: room pixel p is screen pixel W * H - 1 - p.
        each_run(split_rows_, [&](int y0, int y1, bool split) {
            const int n = (y1 - y0) * W;
            std::uint8_t* const to = &room_.rgba[static_cast<std::size_t>(y0) * W * 4];
            raster::copy_opaque_reversed(to, &screen_.rgba[(static_cast<std::size_t>(H - y0) * W - 1) * 4], n);
            if (split) raster::merge_alpha(to, to, &room_alpha_[static_cast<std::size_t>(y0) * W], n);
        });
        room_ink_ = upside_down(screen_ink_);
    } else if (room_shift_x_ || room_shift_y_) {
        // Moved back, and what was pushed off put back where it was.
        const int dx = room_shift_x_, dy = room_shift_y_;
        const std::size_t off = static_cast<std::size_t>(dy * W + dx) * 4;
        std::memcpy(room_.rgba.data(), screen_.rgba.data() + off, room_.rgba.size() - off);
        const std::uint8_t* kept = shifted_off_.data();
        for (int y = 0; y < H; ++y, kept += dx * 4)
            std::memcpy(pixel(room_, W - dx, y), kept, static_cast<std::size_t>(dx) * 4);
        std::memcpy(pixel(room_, 0, H - dy), kept, static_cast<std::size_t>(dy) * W * 4);
        each_run(split_rows_, [&](int y0, int y1, bool split) {
            std::uint8_t* const to = &room_.rgba[static_cast<std::size_t>(y0) * W * 4];
            if (split) raster::merge_alpha(to, to, &room_alpha_[static_cast<std::size_t>(y0) * W], (y1 - y0) * W);
        });
        room_ink_ = moved(screen_ink_, -1, -1);
    } else {
        each_run(split_rows_, [&](int y0, int y1, bool split) {
            const int n = (y1 - y0) * W;
            std::uint8_t* const to = &room_.rgba[static_cast<std::size_t>(y0) * W * 4];
            const std::uint8_t* const from = &screen_.rgba[static_cast<std::size_t>(y0) * W * 4];
            if (split) raster::merge_alpha(to, from, &room_alpha_[static_cast<std::size_t>(y0) * W], n);
            else std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
        });
        room_ink_ = screen_ink_;
    }
    room_in_screen_ = false;
    room_upside_down_ = false;
    room_shift_x_ = room_shift_y_ = 0;
}

namespace {
// Where each screen pixel looks in the room: a screen pixel's centre,
// relative to the port's centre, scaled to the camera and turned back by the
// angle, gives the room point shown there:
//   room = centre + R(-angle) * ((q - port centre) * camera / port)
struct ScreenMap {
    ScreenMap(const View& v, double shake)
        : port_x(to_int(round_half_away(std::isfinite(v.port_x) ? v.port_x * shake : 0), -W, W)),
          port_y(to_int(round_half_away(std::isfinite(v.port_y) ? v.port_y * shake : 0), -H, H)),
          sw(v.cam_w / W), sh(v.cam_h / H), ccx(v.cam_x + v.cam_w / 2), ccy(v.cam_y + v.cam_h / 2),
          t(turn_of(v.angle)), sx0(std::max(0, port_x)), sx1(std::min(W - 1, W - 1 + port_x)),
          sy0(std::max(0, port_y)), sy1(std::min(H - 1, H - 1 + port_y)) {}
    void room_point(int sx, int sy, double& rx, double& ry) const {
        const double ex = (sx - port_x + 0.5 - W / 2.0) * sw, ey = (sy - port_y + 0.5 - H / 2.0) * sh;
        rx = ccx + (t.c * ex - t.s * ey);
        ry = ccy + (t.s * ex + t.c * ey);
    }
    static bool inside(double rx, double ry) { return rx >= 0 && rx < W && ry >= 0 && ry < H; }

    int port_x, port_y;
    double sw, sh, ccx, ccy;
    Turn t;
    int sx0, sx1, sy0, sy1;  // the screen pixels the shifted port covers
    // The default camera, unturned and unshifted: the room shown as it is.
    static bool as_is(const View& v, const ScreenMap& m) {
        return m.port_x == 0 && m.port_y == 0 && m.t.c == 1 && m.t.s == 0 && v.cam_x == 0 && v.cam_y == 0 &&
               v.cam_w == W && v.cam_h == H;
    }
    // The same turned half round: screen pixel (sx, sy) shows room pixel
    // (W - 1 - sx, H - 1 - sy), every step of room_point exact.
    static bool upside_down(const View& v, const ScreenMap& m) {
        return m.port_x == 0 && m.port_y == 0 && m.t.c == -1 && m.t.s == 0 && v.cam_x == 0 && v.cam_y == 0 &&
               v.cam_w == W && v.cam_h == H;
    }
    // Unturned and shifted right and down by no more than a tile (a shake):
    // screen pixel (sx, sy) shows room pixel (sx - port_x, sy - port_y).
    static bool shaken(const View& v, const ScreenMap& m) {
        return m.port_x >= 0 && m.port_x <= Ink::kTileWidth && m.port_y >= 0 && m.port_y <= Ink::kTileHeight &&
               m.t.c == 1 && m.t.s == 0 && v.cam_x == 0 && v.cam_y == 0 && v.cam_w == W && v.cam_h == H;
    }
};

// Upright or upside down: one room column per screen column, one room row
// per screen row.
void show_upright(Picture& screen, const Picture& room, std::vector<int>& columns, const ScreenMap& m) {
    columns.assign(W, -1);
    int first = W, last = -1, valid = 0;
    bool contiguous = true, reversed = true;
    for (int sx = m.sx0; sx <= m.sx1; ++sx) {
        double rx, ry;
        m.room_point(sx, m.sy0, rx, ry);
        if (rx >= 0 && rx < W) {
            const int c = static_cast<int>(rx);
            if (valid > 0 && c != columns[static_cast<std::size_t>(sx - 1)] + 1) contiguous = false;
            if (valid > 0 && c != columns[static_cast<std::size_t>(sx - 1)] - 1) reversed = false;
            columns[static_cast<std::size_t>(sx)] = c;
            first = std::min(first, sx), last = std::max(last, sx);
            ++valid;
        }
    }
    // The room columns shown are one run (the mapping is monotonic); at the
    // camera's own size they step by one, so a row is one copy. What is not
    // copied is black: a row is cleared only where nothing lands on it.
    // Upside down the run walks the room row backwards.
    const bool one_run = valid > 0 && valid == last - first + 1 && (contiguous || reversed);
    if (!one_run) clear_opaque_black(screen);
    for (int sy = 0; sy < H; ++sy) {
        std::uint8_t* d = pixel(screen, 0, sy);
        double rx, ry;
        m.room_point(m.sx0, sy, rx, ry);
        if (sy < m.sy0 || sy > m.sy1 || !(ry >= 0 && ry < H)) {
            if (one_run) raster::store_span(d, W, 0, 0, 0, 255, 0xF);
            continue;
        }
        const std::uint8_t* row = &room.rgba[static_cast<std::size_t>(ry) * W * 4];
        if (one_run) {
            raster::store_span(d, first, 0, 0, 0, 255, 0xF);
            const std::uint8_t* from = row + columns[static_cast<std::size_t>(first)] * 4;
            if (contiguous) raster::copy_opaque(d + first * 4, from, last - first + 1);
            else raster::copy_opaque_reversed(d + first * 4, from, last - first + 1);
            raster::store_span(d + (last + 1) * 4, W - 1 - last, 0, 0, 0, 255, 0xF);
            continue;
        }
        for (int sx = m.sx0; sx <= m.sx1; ++sx) {
            const int c = columns[static_cast<std::size_t>(sx)];
            if (c < 0) continue;
            std::memcpy(d + sx * 4, row + c * 4, 4);
            d[sx * 4 + 3] = 255;
        }
    }
}

// Turned by any other angle: each screen pixel maps to its room point on
// its own. What depends only on the column or only on the row is worked out
// once, by the same operations as room_point.
void show_turned(Picture& screen, const Picture& room, const ScreenMap& m) {
    clear_opaque_black(screen);
    const int n = m.sx1 - m.sx0 + 1;
    if (n <= 0) return;
    double cx[W], sx[W];
    for (int i = 0; i < n; ++i) {
        const double ex = (m.sx0 + i - m.port_x + 0.5 - W / 2.0) * m.sw;
        cx[i] = m.t.c * ex, sx[i] = m.t.s * ex;
    }
    raster::ViewRow r{room.rgba.data(), cx, sx, m.ccx, m.ccy, 0, 0};
    for (int sy = m.sy0; sy <= m.sy1; ++sy) {
        const double ey = (sy - m.port_y + 0.5 - H / 2.0) * m.sh;
        r.sy = m.t.s * ey, r.cy = m.t.c * ey;
        raster::view_row(pixel(screen, m.sx0, sy), r, n);
    }
}
}  // namespace

Canvas::ViewMap Canvas::view_map(const View& v) const {
    ViewMap m;
    const bool finite = std::isfinite(v.cam_x) && std::isfinite(v.cam_y) && std::isfinite(v.cam_w) &&
                        std::isfinite(v.cam_h) && std::isfinite(v.angle);
    if (!finite || v.cam_w == 0 || v.cam_h == 0) return m;
    const ScreenMap screen(v, reduce_flashing_ ? 0.5 : 1.0);
    m.shows = true;
    m.port_x = screen.port_x, m.port_y = screen.port_y;
    m.sw = screen.sw, m.sh = screen.sh;
    m.ccx = screen.ccx, m.ccy = screen.ccy;
    m.c = screen.t.c, m.s = screen.t.s;
    m.in_place = ScreenMap::as_is(v, screen) || ScreenMap::upside_down(v, screen) || ScreenMap::shaken(v, screen);
    return m;
}

bool Canvas::ViewMap::room_point(int sx, int sy, double& rx, double& ry) const {
    if (!shows || sx < std::max(0, port_x) || sx > std::min(W - 1, W - 1 + port_x) || sy < std::max(0, port_y) ||
        sy > std::min(H - 1, H - 1 + port_y))
        return false;
    room_at(sx, sy, rx, ry);
    return rx >= 0 && rx < W && ry >= 0 && ry < H;
}

void Canvas::ViewMap::room_at(int sx, int sy, double& rx, double& ry) const {
    const double ex = (sx - port_x + 0.5 - W / 2.0) * sw, ey = (sy - port_y + 0.5 - H / 2.0) * sh;
    rx = ccx + (c * ex - s * ey);
    ry = ccy + (s * ex + c * ey);
}

// The room as it is, pixel for pixel: its frame becomes the screen and is
// made opaque where it lies, its alpha kept aside, which costs a third less
// than a copy; the old screen's buffer is the next frame's room. Upside
// down, the opaque frame is then turned end for end where it lies: the last
// pixel of the last row is the first of the first. Shaken right and down,
// it is moved along where it lies, what it pushes off the screen kept aside
// and black left in its place.
void Canvas::show_in_place(bool turned, int right, int down) {
    std::swap(room_.rgba, screen_.rgba);
    std::swap(room_ink_, screen_ink_);
    room_alpha_.resize(static_cast<std::size_t>(W) * H);
    // Only rows whose alpha may be below 255 are split; the others are
    // opaque already, and rows whose deferred alpha was never written keep
    // it noted: nothing goes aside for them.
    split_rows_ = alpha_lowered_ | deferred_alpha_.lowered;
    each_run(split_rows_, [&](int y0, int y1, bool split) {
        if (split)
            raster::split_alpha(pixel(screen_, 0, y0), &room_alpha_[static_cast<std::size_t>(y0) * W], (y1 - y0) * W);
    });
    if (turned) {
        raster::reverse_pixels(screen_.rgba.data(), W * H);
        screen_ink_ = upside_down(screen_ink_);
    } else if (right || down) {
        shifted_off_.resize(static_cast<std::size_t>(H * right + down * W) * 4);
        std::uint8_t* kept = shifted_off_.data();
        for (int y = 0; y < H; ++y, kept += right * 4)
            std::memcpy(kept, pixel(screen_, W - right, y), static_cast<std::size_t>(right) * 4);
        std::memcpy(kept, pixel(screen_, 0, H - down), static_cast<std::size_t>(down) * W * 4);
        // Each pixel moves on by as many in memory: the room's row end runs
        // into the next row's start, which is black.
        const std::size_t off = static_cast<std::size_t>(down * W + right) * 4;
        std::memmove(screen_.rgba.data() + off, screen_.rgba.data(), screen_.rgba.size() - off);
        for (int y = 0; y < H; ++y) raster::store_span(pixel(screen_, 0, y), y < down ? W : right, 0, 0, 0, 255, 0xF);
        screen_ink_ = moved(screen_ink_, right > 0 ? 1 : 0, down > 0 ? 1 : 0);
    }
    room_in_screen_ = true;
    room_upside_down_ = turned;
    room_shift_x_ = turned ? 0 : right, room_shift_y_ = turned ? 0 : down;
}

void Canvas::show_view(const View& v) {
    if (room_in_screen_) bring_room_back();  // shown again in the same frame
    on_screen_ = true;
    reset_state();
    const bool finite = std::isfinite(v.cam_x) && std::isfinite(v.cam_y) && std::isfinite(v.cam_w) &&
                        std::isfinite(v.cam_h) && std::isfinite(v.angle);
    if (!finite || v.cam_w == 0 || v.cam_h == 0) {
        clear_opaque_black(screen_);
        screen_ink_.none();
        return;
    }
    const ScreenMap m(v, reduce_flashing_ ? 0.5 : 1.0);
    if (ScreenMap::as_is(v, m) || ScreenMap::upside_down(v, m)) {
        show_in_place(m.t.c != 1);
        return;
    }
    if (ScreenMap::shaken(v, m)) {
        show_in_place(false, m.port_x, m.port_y);
        return;
    }
    if (m.t.s == 0) show_upright(screen_, room_, columns_, m);
    else show_turned(screen_, room_, m);
    screen_ink_.all();
}

void Canvas::set_blend(bool on) { blend_ = on, pen_ = make_pen(); }
void Canvas::set_masked_blend(bool on) { masked_ = on, pen_ = make_pen(); }
void Canvas::set_alpha_test(bool on) { alpha_test_ = on, pen_ = make_pen(); }
void Canvas::set_color_write(bool r, bool g, bool b, bool a) {
    write_r_ = r, write_g_ = g, write_b_ = b, write_a_ = a;
    pen_ = make_pen();
}

// --- Images --------------------------------------------------------------------

void Canvas::draw_image(const Image& image, double frame, double x, double y, double xscale, double yscale,
                        double rotation, Rgb tint, double alpha) {
    if (image.frames.empty() || !std::isfinite(frame)) return;
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    // The frame's whole part, wrapped over the frames. An index in [0, n)
    // is its own frame: its whole part is where the conversion cuts it.
    const double n = static_cast<double>(image.frames.size());
    std::size_t index = 0;
    if (frame >= 0 && frame < n) {
        index = static_cast<std::size_t>(frame);
    } else {
        const double whole = std::floor(frame);
        // fmod gives back what lies in [0, n) as it is.
        double i = whole >= 0 && whole < n ? whole : std::fmod(whole, n);
        if (i < 0) i += n;
        index = static_cast<std::size_t>(i);
    }
    const Frame& f = image.frames[std::min(index, image.frames.size() - 1)];
    if (f.width <= 0 || f.height <= 0 || f.rgba.size() != static_cast<std::size_t>(f.width) * f.height * 4) return;
    Placement pl;
    if (!pl.set(x, y, image.xorigin, image.yorigin, xscale, yscale, rotation, turn_for(rotation))) return;
    // With blending on, transparent texels change nothing: only the opaque
    // box is visited. Blending off writes the whole frame.
    Texels t{f.rgba.data(), f.width, f.height, 0, 0, f.width, f.height,
             f.first_alike.size() == static_cast<std::size_t>(f.height) ? f.first_alike.data() : nullptr,
             f.rows_alike, f.row_colours.empty() ? nullptr : f.row_colours.data()};
    if (p.blend != Blend::Replace) t.x0 = f.opaque_left, t.y0 = f.opaque_top, t.x1 = f.opaque_right, t.y1 = f.opaque_bottom;
    if (t.x1 <= t.x0 || t.y1 <= t.y0) return;
    const int tr = raster::clamp8(tint.r), tg = raster::clamp8(tint.g), tb = raster::clamp8(tint.b);
    draw_texels(target(), columns_, p, t, pl, raster::Shade{tr, tg, tb, a8}, notes_for(p, tr, tg, tb));
}

// --- Text ------------------------------------------------------------------------

void Canvas::draw_text(const Font& font, double x, double y, std::string_view text, Rgb color, double alpha) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    const int r = raster::clamp8(color.r), g = raster::clamp8(color.g), b = raster::clamp8(color.b);
    // Far beyond the picture the text cannot show; the clamp keeps the pen
    // arithmetic in range.
    const int ox = to_int(first_pixel(x), -1000000, 1000000), oy = to_int(first_pixel(y), -1000000, 1000000);
    Picture& dst = target();
    const RowNotes notes = notes_for(p, r, g, b);
    // A glyph's row is its colour with the coverage for alpha, shaded by the
    // draw's alpha here, once a pixel: as div255(v * 255) is v, that is the
    // source the shaded span would blend, and the span needs no shade.
    const std::uint8_t rgb0[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(b), 0};
#if defined(__SSE2__)
    std::uint32_t colour;  // the four bytes as one pixel in memory
    std::memcpy(&colour, rgb0, 4);
#endif
    alignas(32) std::uint8_t row[(W + 8) * 4];
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        // Where a clear source changes nothing, a row is padded with clear
        // pixels to a whole group of eight (or four) while the picture's row
        // has room: a glyph's seven pixels cost one plain group.
        const bool pad = raster::skips_clear(M, p.alpha_test);
#if defined(__SSE2__)
        auto* const rows =
#if defined(VL_RASTER_AVX2)
            raster::avx2::available() ? &raster::avx2::glyph_rows<M> :
#endif
                                      &raster::sse2::glyph_rows<M>;
#endif
        // Most text is drawn with nothing to note for its rows.
        const bool noting = notes.deferred || notes.lowered;
        long long pen_x = 0, line_y = 0;
        int ink_x0 = W, ink_x1 = -1, ink_y0 = H, ink_y1 = -1;  // what the glyphs' rows cover
        for (std::size_t pos = 0; pos < text.size();) {
            const char32_t ch = next_char(text, pos);
            if (ch == U'\n') {
                pen_x = 0;
                line_y += font.line_height;
                continue;
            }
            if (ch == kZeroWidthSpace) continue;
            const Glyph& gl = font.glyph(ch);
            const long long gx = ox + pen_x + gl.xoffset, gy = oy + line_y + gl.yoffset;
            pen_x += gl.advance;
            if (gl.width <= 0 || gl.height <= 0 ||
                gl.coverage.size() != static_cast<std::size_t>(gl.width) * static_cast<std::size_t>(gl.height))
                continue;
            const long long i0 = std::max(0LL, -gx), i1 = std::min<long long>(gl.width, W - gx);
            const long long j0 = std::max(0LL, -gy), j1 = std::min<long long>(gl.height, H - gy);
            const int n = static_cast<int>(i1 - i0);
            if (n <= 0) continue;
            const int x0 = static_cast<int>(gx + i0), room = W - x0;
            if (notes.changes_nothing(static_cast<int>(gy + j0), static_cast<int>(gy + j1 - 1), x0, x0 + n - 1))
                continue;
            if (noting && j1 > j0) notes.before(dst, static_cast<int>(gy + j0), static_cast<int>(gy + j1 - 1));
            if (j1 > j0) {
                ink_x0 = std::min(ink_x0, x0), ink_x1 = std::max(ink_x1, x0 + n - 1);
                ink_y0 = std::min(ink_y0, static_cast<int>(gy + j0));
                ink_y1 = std::max(ink_y1, static_cast<int>(gy + j1 - 1));
            }
            int padded = n;
            if (pad) {
                if ((n + 7) / 8 * 8 <= room) padded = (n + 7) / 8 * 8;
                else if ((n + 3) / 4 * 4 <= room) padded = (n + 3) / 4 * 4;
            }
#if defined(__SSE2__)
            if (j1 > j0) {
                const std::size_t at = static_cast<std::size_t>(j0 * gl.width + i0);
                rows(pixel(dst, x0, static_cast<int>(gy + j0)), gl.coverage.data() + at,
                     static_cast<std::size_t>(gl.width), gl.coverage.size() - at, n, static_cast<int>(j1 - j0), room,
                     colour, a8, p.writes, p.alpha_test);
            }
            continue;
#endif
            std::fill(row + n * 4, row + padded * 4, std::uint8_t{0});
            for (long long j = j0; j < j1; ++j) {
                const std::uint8_t* cov = gl.coverage.data() + j * gl.width + i0;
                for (int i = 0; i < n; ++i) {
                    std::memcpy(row + i * 4, rgb0, 3);
                    row[i * 4 + 3] = static_cast<std::uint8_t>(a8 == 255 ? cov[i] : div255(cov[i] * a8));
                }
                raster::blend_span<M>(pixel(dst, x0, static_cast<int>(gy + j)), row, padded, raster::Shade{}, p.writes,
                                      p.alpha_test);
            }
        }
        if (notes.ink) notes.ink->add(ink_y0, ink_y1, ink_x0, ink_x1);
    });
}

int Canvas::text_width(const Font& font, std::string_view text) {
    long long widest = 0, line = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t ch = next_char(text, pos);
        if (ch == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (ch != kZeroWidthSpace) {
            line += font.glyph(ch).advance;
        }
    }
    return static_cast<int>(std::max(widest, line));
}

int Canvas::text_height(const Font& font, std::string_view text) {
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<int>(lines * font.line_height);
}

// --- Rectangles and lines -----------------------------------------------------

void Canvas::fill_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha) {
    fill_round_rect(x1, y1, x2, y2, 0, 0, color, alpha);
}

void Canvas::outline_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha) {
    outline_round_rect(x1, y1, x2, y2, 0, 0, color, alpha);
}

void Canvas::fill_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                             double alpha) {
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    const RoundRect rr(x1, y1, x2, y2, rx, ry);
    if (!rr.valid) return;
    const Source s{raster::clamp8(color.r), raster::clamp8(color.g), raster::clamp8(color.b), a8};
    const bool square = !(rr.rx > 0 && rr.ry > 0);
    if (p.blend == Blend::Replace && p.writes == 8 && !p.alpha_test && !on_screen_ && square && rr.y0 <= 0 &&
        rr.y1 >= H - 1 && rr.a0 <= 0 && rr.b0 >= W - 1) {
        // One alpha over the whole room (the box's mask begins so): noted,
        // and written into a row only when a draw there needs it.
        deferred_alpha_.store(static_cast<std::uint8_t>(a8));
        return;
    }
    Picture& dst = target();
    const RowNotes notes = notes_for(p);
    // Blending off without the alpha test replaces the alpha of a row's span
    // whatever it held: over a deferred alpha, an alpha alone is noted as
    // the row's inside (the box's interior over its mask), anything else
    // writes the deferred alpha only around the span. Rows with no span keep
    // it noted.
    if (p.blend == Blend::Replace && !p.alpha_test && notes.deferred) {
        const std::bitset<H> lowered = alpha_lowered_ | deferred_alpha_.lowered;
        // What the rows held before the deferred alpha goes around the spans;
        // a row with an inside noted gets it written first, over the span.
        const Clean clean =
            clean_for(s, p, notes, target_ink(), alpha_lowered_ | deferred_alpha_.lowered | deferred_alpha_.inside);
        if (square && p.writes == 8 && a8 == 255) {
            // The box's inside over its mask: every row has the one span, and
            // a row takes it as its inside unless it has one or is lowered.
            const int x0 = std::max(to_int(rr.a0, -1, W), 0), x1 = std::min(to_int(rr.b0, -1, W), W - 1);
            if (x1 < x0) return;
            const std::bitset<H> notable = deferred_alpha_.bare & ~lowered;
            std::bitset<H> noted;
            for (int y = std::max(rr.y0, 0); y <= std::min(rr.y1, H - 1); ++y) {
                const auto row = static_cast<std::size_t>(y);
                if (notable.test(row)) {
                    deferred_alpha_.inside_x0[row] = static_cast<std::int16_t>(x0);
                    deferred_alpha_.inside_x1[row] = static_cast<std::int16_t>(x1);
                    noted.set(row);
                    continue;
                }
                notes.before_overwrite(dst, y, x0, x1);
                fill_span<Blend::Replace>(dst, y, x0, x1, s, p, clean);
            }
            deferred_alpha_.inside |= noted;
            deferred_alpha_.bare &= ~noted;
            return;
        }
        for (int y = std::max(rr.y0, 0); y <= std::min(rr.y1, H - 1); ++y) {
            double a, b;
            rr.span(y, a, b);
            const int x0 = std::max(to_int(a, -1, W), 0), x1 = std::min(to_int(b, -1, W), W - 1);
            if (b < a || x1 < x0) continue;
            // An opaque inside over a row whose bytes are opaque is there already.
            if (p.writes == 8 && a8 == 255 && !lowered.test(static_cast<std::size_t>(y)) &&
                deferred_alpha_.note_inside(y, x0, x1))
                continue;
            notes.before_overwrite(dst, y, x0, x1);
            fill_span<Blend::Replace>(dst, y, x0, x1, s, p, clean);
        }
        return;
    }
    notes.before(dst, rr.y0, rr.y1);
    const Clean clean = clean_for(s, p, notes, target_ink(), alpha_lowered_ | deferred_alpha_.lowered);
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        if (square) {
            // Square corners: every row has the same span.
            if (rr.b0 >= rr.a0)
                fill_block<M>(dst, rr.y0, rr.y1, to_int(rr.a0, -1, W), to_int(rr.b0, -1, W), s, p, clean);
            return;
        }
        for (int y = std::max(rr.y0, 0); y <= std::min(rr.y1, H - 1); ++y) {
            double a, b;
            rr.span(y, a, b);
            if (b < a) continue;
            fill_span<M>(dst, y, to_int(a, -1, W), to_int(b, -1, W), s, p, clean);
        }
    });
}

void Canvas::outline_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                                double alpha) {
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    const RoundRect rr(x1, y1, x2, y2, rx, ry);
    if (!rr.valid) return;
    const Source s{raster::clamp8(color.r), raster::clamp8(color.g), raster::clamp8(color.b), a8};
    Picture& dst = target();
    const RowNotes notes = notes_for(p);
    notes.before(dst, rr.y0, rr.y1);
    const Clean clean = clean_for(s, p, notes, target_ink(), alpha_lowered_ | deferred_alpha_.lowered);
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        if (!(rr.rx > 0 && rr.ry > 0)) {
            // Square corners: every row has the same span, so the first and
            // last rows are whole and the others are their two ends.
            const double a = rr.a0, b = rr.b0;
            if (b < a) return;
            const int l = to_int(a, -1, W), r = to_int(b, -1, W);
            const int left_end = to_int(a + 1, -1, W) - 1, right_start = to_int(b - 1, -1, W) + 1;
            const bool thin = b - 1 < a + 1;
            // Every pixel is written once, so the whole rows and the two
            // columns of ends can go in any order.
            if (thin || rr.y1 - rr.y0 < 2) {
                fill_block<M>(dst, rr.y0, rr.y1, l, r, s, p, clean);
                return;
            }
            fill_block<M>(dst, rr.y0, rr.y0, l, r, s, p, clean);
            fill_block<M>(dst, rr.y0 + 1, rr.y1 - 1, l, left_end, s, p, clean);
            fill_block<M>(dst, rr.y0 + 1, rr.y1 - 1, right_start, r, s, p, clean);
            fill_block<M>(dst, rr.y1, rr.y1, l, r, s, p, clean);
            return;
        }
        const int ys = std::max(rr.y0, 0), ye = std::min(rr.y1, H - 1);
        if (ye < ys) return;
        double sa[H + 2], sb[H + 2];
        outline_spans(rr, ys, ye, sa, sb);
        // A row's pixels are written once, so its runs can all wait for one call.
        RowRun runs[2 * H];
        fill_runs<M>(dst, runs, outline_runs(sa, sb, ys, ye, 0, 0, runs), s, p, clean);
    });
}

void Canvas::outline_round_rects(double x1, double y1, double x2, double y2, double rx, double ry, int nx, int ny,
                                 Rgb color, double alpha) {
    if (nx < 1 || ny < 1) return;
    // The outlines a whole pixel further right are the first column's moved,
    // when each sum in their spans rounds as it does there: whole corners
    // across, and each end's sums (the edge plus or less an inset of up to
    // the radius) within one power of two at every place, where a whole
    // number added moves a rounded sum by exactly itself. Else one by one.
    const double left = std::min(x1, x2), right = std::max(x1, x2) + 1;
    const double r = std::isfinite(rx) ? std::clamp(rx, 0.0, (right - left) / 2) : 0;
    const auto one_binade = [](double lo, double hi) {
        return lo >= 1 && hi < 0x1p40 && std::ilogb(lo) == std::ilogb(hi);
    };
    if (!(x1 == std::floor(x1) && x2 == std::floor(x2)) || !one_binade(left, left + (nx - 1) + r) ||
        !one_binade(right - r, right + (nx - 1))) {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) outline_round_rect(x1 + i, y1 - j, x2 + i, y2 + j, rx, ry, color, alpha);
        return;
    }
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    const Source s{raster::clamp8(color.r), raster::clamp8(color.g), raster::clamp8(color.b), a8};
    Picture& dst = target();
    const RowNotes notes = notes_for(p);
    // Every row any of them covers is noted before the first is drawn, as
    // the calls one by one would have noted it before drawing there.
    if (notes.deferred || notes.lowered)
        for (int j = 0; j < ny; ++j) {
            const RoundRect rr(x1, y1 - j, x2, y2 + j, rx, ry);
            if (rr.valid) notes.before(dst, rr.y0, rr.y1);
        }
    const Clean clean = clean_for(s, p, notes, target_ink(), alpha_lowered_ | deferred_alpha_.lowered);
    // Every draw blends the same source, so a pixel ends as the number of
    // times it is written makes it, in whatever order the outlines come.
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        // A pixel stored twice is as stored once: a row's runs of the moved
        // outlines are then one run each side.
        const bool once = M == Blend::Replace || (M == Blend::Normal && s.a == 255);
        double sa[H + 2], sb[H + 2];
        RowRun runs[4 * H];
        int count = 0;
        for (int j = 0; j < ny; ++j) {
            const RoundRect rr(x1, y1 - j, x2, y2 + j, rx, ry);
            const int ys = std::max(rr.y0, 0), ye = std::min(rr.y1, H - 1);
            if (!rr.valid || ye < ys) continue;
            outline_spans(rr, ys, ye, sa, sb);
            for (int i = 0; i < (once ? 1 : nx); ++i) {
                if (count + 2 * (ye - ys + 1) > 4 * H) {
                    fill_runs<M>(dst, runs, count, s, p, clean);
                    count = 0;
                }
                count += outline_runs(sa, sb, ys, ye, i, once ? nx - 1 : 0, runs + count);
            }
        }
        fill_runs<M>(dst, runs, count, s, p, clean);
    });
}

void Canvas::outline_rings(double x1, double y1, double x2, double y2, double rx, double ry, int n, Rgb color,
                           double alpha) {
    const auto one_by_one = [&] {
        for (int i = 0; i < n; ++i) outline_round_rect(x1 - i, y1 - i, x2 + i, y2 + i, rx, ry, color, alpha);
    };
    if (n <= 1) return one_by_one();
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    // Square rings each a whole pixel further out than the one before are
    // the outer ring's shape less the inside of the inner one, and no pixel
    // lies in two of them, so the frame they make is drawn at once: a side's
    // pixels of a row are one store, not one a ring. Anything else (rounded
    // corners, corners given the wrong way round, rings that round to other
    // pixels) is drawn ring by ring.
    const RoundRect in(x1, y1, x2, y2, rx, ry);
    const RoundRect out(x1 - (n - 1), y1 - (n - 1), x2 + (n - 1), y2 + (n - 1), rx, ry);
    for (int i = 0; i < n; ++i) {
        const RoundRect r = i == 0 ? in : i == n - 1 ? out : RoundRect(x1 - i, y1 - i, x2 + i, y2 + i, rx, ry);
        if (!r.valid || (r.rx > 0 && r.ry > 0) || r.left != in.left - i || r.right != in.right + i ||
            r.top != in.top - i || r.bottom != in.bottom + i)
            return one_by_one();
    }
    const Source s{raster::clamp8(color.r), raster::clamp8(color.g), raster::clamp8(color.b), a8};
    Picture& dst = target();
    const RowNotes notes = notes_for(p);
    notes.before(dst, out.y0, out.y1);
    const Clean clean = clean_for(s, p, notes, target_ink(), alpha_lowered_ | deferred_alpha_.lowered);
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        const int l = to_int(out.a0, -1, W), r = to_int(out.b0, -1, W);
        // An inner ring under three pixels wide or high has no inside.
        if (in.b0 - 1 < in.a0 + 1 || in.bottom - in.top < 3) {
            fill_block<M>(dst, out.y0, out.y1, l, r, s, p, clean);
            return;
        }
        const int top = to_int(in.top, -1, H), bottom = to_int(in.bottom - 1, -1, H);
        fill_block<M>(dst, out.y0, top, l, r, s, p, clean);
        fill_block<M>(dst, top + 1, bottom - 1, l, to_int(in.a0, -1, W), s, p, clean);
        fill_block<M>(dst, top + 1, bottom - 1, to_int(in.b0, -1, W), r, s, p, clean);
        fill_block<M>(dst, bottom, out.y1, l, r, s, p, clean);
    });
}

void Canvas::draw_line_shaded(double x1, double y1, double x2, double y2, double width, Rgb c1, Rgb c2,
                              double alpha) {
    const Pen p = pen();
    const int a8 = raster::alpha8(alpha);
    if (p.blend != Blend::Replace && a8 == 0) return;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !std::isfinite(width) || !(width > 0))
        return;
    // sqrt, unlike hypot, is correctly rounded everywhere.
    const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0) || !std::isfinite(len)) return;
    const double ux = dx / len, uy = dy / len, half = width / 2;
    // Along = (p - a) . u in [0, len);  across = (p - a) x u in [-half, half).
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (int corner = 0; corner < 4; ++corner) {
        const double along = corner & 1 ? len : 0, across = corner & 2 ? half : -half;
        const double wx = x1 + ux * along + uy * across, wy = y1 + uy * along - ux * across;
        minx = std::min(minx, wx), maxx = std::max(maxx, wx);
        miny = std::min(miny, wy), maxy = std::max(maxy, wy);
    }
    const int cx0 = to_int(std::floor(minx) - 1, 0, W), cx1 = to_int(std::floor(maxx) + 1, -1, W - 1);
    const int cy0 = to_int(std::floor(miny) - 1, 0, H), cy1 = to_int(std::floor(maxy) + 1, -1, H - 1);
    const int r1 = raster::clamp8(c1.r), g1 = raster::clamp8(c1.g), b1 = raster::clamp8(c1.b);
    const int r2 = raster::clamp8(c2.r), g2 = raster::clamp8(c2.g), b2 = raster::clamp8(c2.b);
    auto mix = [](int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    const Slope along_slope(ux), across_slope(uy);
    const RowNotes notes = notes_for(p);
    notes.before(target(), cy0, cy1);
    if (notes.ink) notes.ink->add(cy0, cy1, cx0, cx1);
    raster::with_blend(p.blend, [&](auto mode) {
        constexpr Blend M = decltype(mode)::value;
        for (int py = cy0; py <= cy1; ++py) {
            const double cy = py + 0.5, c0 = cx0 + 0.5;
            const double along0 = (c0 - x1) * ux + (cy - y1) * uy;
            const double across0 = (c0 - x1) * uy - (cy - y1) * ux;
            double lo = c0, hi = cx1 + 0.5;
            narrow(along0, c0, along_slope, 0, len, lo, hi);
            narrow(across0, c0, across_slope, -half, half, lo, hi);
            if (hi < lo) continue;
            const int px0 = to_int(first_pixel(lo), cx0, cx1 + 1), px1 = to_int(std::floor(hi - 0.5), cx0 - 1, cx1);
            for (int px = px0; px <= px1; ++px) {
                const double cx = px + 0.5;
                const double along = (cx - x1) * ux + (cy - y1) * uy;
                const double across = (cx - x1) * uy - (cy - y1) * ux;
                if (!(along >= 0 && along < len && across >= -half && across < half)) continue;
                const double t = along / len;
                raster::put<M>(pixel(target(), px, py), mix(r1, r2, t), mix(g1, g2, t), mix(b1, b2, t), a8, p);
            }
        }
    });
}

// --- Off-screen pictures ------------------------------------------------------------

bool Canvas::surface_exists(std::uint64_t owner) const { return surfaces_.count(owner) != 0; }

void Canvas::surface_create(std::uint64_t owner) { surfaces_[owner] = Picture{}; }

void Canvas::surface_release(std::uint64_t owner) { surfaces_.erase(owner); }

void Canvas::surface_copy_frame(std::uint64_t owner) {
    auto it = surfaces_.find(owner);
    if (it == surfaces_.end()) return;
    if (!on_screen_ && deferred_alpha_.rows.any()) deferred_alpha_.write_all(room_);
    it->second.rgba = target().rgba;
}

void Canvas::surface_draw_row(std::uint64_t owner, int row, double x, double y) {
    auto it = surfaces_.find(owner);
    if (it == surfaces_.end() || row < 0 || row >= H) return;
    const Pen p = pen();
    Placement pl;
    if (!pl.set(x, y, 0, row, 1, 1, 0)) return;
    // The picture itself as the texels, its one row as the region.
    const Texels t{it->second.rgba.data(), W, H, 0, row, W, row + 1};
    draw_texels(target(), columns_, p, t, pl, raster::Shade{}, notes_for(p));
}

void Canvas::lose_surfaces() { surfaces_.clear(); }

}  // namespace vl
