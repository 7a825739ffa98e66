// Spans: runs of neighbouring pixels of one row written under one draw state.
// Eight pixels at a time with AVX2 where the processor has it, four at a time
// with SSE2 (every x86-64 has it), one by one through put() elsewhere. All of
// them do the same integer arithmetic, so a pixel comes out the same whichever
// path wrote it, on any machine.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/raster_pixel.h"
#include "runtime/raster_transform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
// VORLUMEN_NO_AVX2 (the build's VORLUMEN_AVX2=OFF) leaves the AVX2 paths out.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(VORLUMEN_NO_AVX2)
#include <immintrin.h>
#define VL_RASTER_AVX2 1
#define VL_AVX2 __attribute__((target("avx2")))
#endif

// What each group of a row runs is kept in the row's loop, whatever the
// compiler would weigh: a call per group costs more than the group.
#if defined(__GNUC__) || defined(__clang__)
#define VL_GROUP_INLINE inline __attribute__((always_inline))
#else
#define VL_GROUP_INLINE inline
#endif

namespace vl::raster {

// What each channel of a source texel is multiplied by before it is written
// (the tint, and the draw call's alpha for the alpha channel): v becomes
// div255(v * f). As div255(v * 255) is v, factors of 255 leave texels as they
// are, and the multiply is skipped altogether when all four are 255.
struct Shade {
    int r = 255, g = 255, b = 255, a = 255;
    bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    void apply(const std::uint8_t* s, int& o0, int& o1, int& o2, int& o3) const {
        o0 = div255(s[0] * r), o1 = div255(s[1] * g), o2 = div255(s[2] * b), o3 = div255(s[3] * a);
    }
};

// The source pixel of a span as put() takes it.
template <Blend M>
inline void put_shaded(std::uint8_t* d, const std::uint8_t* s, bool shaded, const Shade& sh, unsigned writes,
                       bool alpha_test) {
    int r = s[0], g = s[1], b = s[2], a = s[3];
    if (shaded) sh.apply(s, r, g, b, a);
    put<M>(d, r, g, b, a, writes, alpha_test);
}

// The bytes of the channels that are not written, in one pixel.
inline std::uint32_t unwritten_bytes(unsigned writes) {
    static constexpr std::uint32_t kBytes[16] = {
        0xFFFFFFFF, 0xFFFFFF00, 0xFFFF00FF, 0xFFFF0000, 0xFF00FFFF, 0xFF00FF00, 0xFF0000FF, 0xFF000000,
        0x00FFFFFF, 0x00FFFF00, 0x00FF00FF, 0x00FF0000, 0x0000FFFF, 0x0000FF00, 0x000000FF, 0x00000000};
    return kBytes[writes & 0xF];
}

// Clear texels (alpha 0) change nothing unless blending is off without the
// alpha test. Art is mostly clear around its shapes, so groups of clear
// texels are skipped without touching the destination.
constexpr bool skips_clear(Blend m, bool alpha_test) { return m != Blend::Replace || alpha_test; }

// How a group of pixels is blended, lane for lane, in both vector widths:
//   Normal:  out = div255(src * F + dst * (255 - a)),  F = (a, a, a, 255)
//            (the alpha lanes give a + div255(dst.a * (255 - a)) exactly, as
//            put() does; a source of alpha 0 gives back the destination)
//   Masked:  out = div255(src * da + dst * (255 - da)), kept where a is 0
//   Replace: out = src, kept where a is 0 if the alpha test is on
// and the unwritten channels are kept. div255 of x + 128 below 65536 is the
// high half of (x + 128) * 257; every x here is at most 255 * 255.

#if defined(__SSE2__)
namespace sse2 {

// The same quotient by shifts: for t = x + 128, (t + (t >> 8)) >> 8 is
// (t * 257) >> 16, as t + t / 256 and t + (t >> 8) lie below the same
// multiple of 256, and t + (t >> 8) stays below 65536. SIMD128 has no 16-bit
// high multiply (the web build makes _mm_mulhi_epu16 of two widening
// multiplies and a shuffle), so the web build divides by shifts.
inline __m128i div255_of_rounded_by_shifts(__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i div255_by_shifts(__m128i x) { return div255_of_rounded_by_shifts(_mm_add_epi16(x, _mm_set1_epi16(128))); }
// div255 of x once the 128 is added (t = x + 128).
inline __m128i div255_of_rounded(__m128i t) {
#if defined(__wasm_simd128__)
    return div255_of_rounded_by_shifts(t);
#else
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
#endif
}
inline __m128i div255(__m128i x) { return div255_of_rounded(_mm_add_epi16(x, _mm_set1_epi16(128))); }
inline __m128i alphas(__m128i v) {
#if defined(__wasm_simd128__)
    return wasm_i16x8_shuffle(v, v, 3, 3, 3, 3, 7, 7, 7, 7);  // one shuffle, not two
#else
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
#endif
}
inline __m128i zero_alpha(__m128i px) {
    return _mm_cmpeq_epi32(_mm_and_si128(px, _mm_set1_epi32(static_cast<int>(0xFF000000u))), _mm_setzero_si128());
}
// Whether all four pixels are opaque (alpha 255). SIMD128's bitmask is slow
// on some processors (ARM), its any-true test cheap everywhere: no alpha
// bit is missing.
inline bool all_opaque(__m128i px) {
#if defined(__wasm_simd128__)
    return !wasm_v128_any_true(wasm_v128_andnot(_mm_set1_epi32(static_cast<int>(0xFF000000u)), px));
#else
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(px, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi8(-1))) == 0xFFFF;
#endif
}
// Whether all four pixels are clear (alpha 0).
inline bool all_clear(__m128i px) {
#if defined(__wasm_simd128__)
    return !wasm_v128_any_true(_mm_and_si128(px, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
#else
    return _mm_movemask_epi8(zero_alpha(px)) == 0xFFFF;
#endif
}
// The four factors (each 0 to 255) twice, as one 64-bit value repeated:
// made in one step where eight lanes one by one would cost a short span more
// than its blend.
inline __m128i shade_lanes(const Shade& sh) {
    const std::uint64_t four = static_cast<std::uint64_t>(sh.r & 0xFFFF) | static_cast<std::uint64_t>(sh.g & 0xFFFF) << 16 |
                               static_cast<std::uint64_t>(sh.b & 0xFFFF) << 32 | static_cast<std::uint64_t>(sh.a & 0xFFFF) << 48;
    return _mm_set1_epi64x(static_cast<long long>(four));
}

template <Blend M, bool Shaded>
inline __m128i blend4(__m128i s, __m128i d, __m128i shade, __m128i keep, bool alpha_test) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if constexpr (Shaded) {
        sl = div255(_mm_mullo_epi16(sl, shade));
        sh = div255(_mm_mullo_epi16(sh, shade));
        s = _mm_packus_epi16(sl, sh);
    }
    __m128i o;
    if constexpr (M == Blend::Replace) {
        o = s;
        if (alpha_test) keep = _mm_or_si128(keep, zero_alpha(s));
    } else if (M == Blend::Normal && all_opaque(s)) {
        // All four opaque: the blend gives the source itself.
        o = s;
    } else {
        const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
        const __m128i full = _mm_set1_epi16(255);
        __m128i fl, fh;
        if constexpr (M == Blend::Normal) {
            const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
            const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
            fl = alphas(sl), fh = alphas(sh);
            const __m128i il = _mm_sub_epi16(full, fl), ih = _mm_sub_epi16(full, fh);
            fl = _mm_or_si128(_mm_and_si128(fl, colour), alpha255);
            fh = _mm_or_si128(_mm_and_si128(fh, colour), alpha255);
            const __m128i ol = div255(_mm_add_epi16(_mm_mullo_epi16(sl, fl), _mm_mullo_epi16(dl, il)));
            const __m128i oh = div255(_mm_add_epi16(_mm_mullo_epi16(sh, fh), _mm_mullo_epi16(dh, ih)));
            o = _mm_packus_epi16(ol, oh);
        } else {
            fl = alphas(dl), fh = alphas(dh);
            const __m128i il = _mm_sub_epi16(full, fl), ih = _mm_sub_epi16(full, fh);
            const __m128i ol = div255(_mm_add_epi16(_mm_mullo_epi16(sl, fl), _mm_mullo_epi16(dl, il)));
            const __m128i oh = div255(_mm_add_epi16(_mm_mullo_epi16(sh, fh), _mm_mullo_epi16(dh, ih)));
            o = _mm_packus_epi16(ol, oh);
            keep = _mm_or_si128(keep, zero_alpha(s));
        }
    }
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, o));
}

// Opaque texels under a shade blend normally with the draw's alpha a as
// their own: out = div255(src * a + dst * (255 - a)) in every channel, alpha
// too (255 * a + dst.a * (255 - a) over 255 is the a + div255(dst.a * (255 -
// a)) of put()), with no factors to spread. A tint still multiplies the
// colour first (`tint` holds it, 255 for alpha), as the shade would.
inline __m128i tint_lanes(const Shade& sh) { return shade_lanes(Shade{sh.r, sh.g, sh.b, 255}); }
inline bool tinted(const Shade& sh) { return sh.r != 255 || sh.g != 255 || sh.b != 255; }
inline __m128i opaque_under_alpha(__m128i s, __m128i d, __m128i a, __m128i ia, __m128i tint, bool tinted,
                                  __m128i keep) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if (tinted) sl = div255(_mm_mullo_epi16(sl, tint)), sh = div255(_mm_mullo_epi16(sh, tint));
    const __m128i ol = div255(_mm_add_epi16(_mm_mullo_epi16(sl, a), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia)));
    const __m128i oh = div255(_mm_add_epi16(_mm_mullo_epi16(sh, a), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia)));
    const __m128i o = _mm_packus_epi16(ol, oh);
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, o));
}

// Under the Normal blend a group of source pixels, shaded, does to any
// destination what two sets of 16-bit lanes say, worked out from the source
// alone: out = div255(p + dst * ia), with p = src * F and ia = 255 - a as in
// blend4 (opaque under a shade: p = src * a, ia = 255 - a, as in
// opaque_under_alpha). The 128 of div255 is folded into p. A span written
// over several rows that take the same texels (the repeated rows of art
// drawn larger than its pixels) works them out once for all the rows; an
// opaque group under no alpha is the (tinted) source, stored without reading
// the rows.
struct NormalFactors {
    NormalFactors(const Shade& sh, unsigned writes)
        : shade(shade_lanes(sh)), tint(tint_lanes(sh)), a(_mm_set1_epi16(static_cast<short>(sh.a))),
          ia(_mm_set1_epi16(static_cast<short>(255 - sh.a))),
          keep(_mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)))), whole(writes == 0xF),
          tinted(sse2::tinted(sh)), constant_alpha(sh.a != 255) {}
    __m128i shade, tint, a, ia, keep;
    bool whole, tinted, constant_alpha;
};

// The source's part of a group: either `opaque` (out is `o`) or p and ia
// for the low and high two pixels.
struct NormalGroup {
    bool opaque;
    __m128i o, pl, ph, il, ih;
};

template <bool Shaded>
inline NormalGroup normal_group(__m128i s, const NormalFactors& f) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    const bool opaque = all_opaque(s);
    if (opaque && Shaded && f.constant_alpha) {
        if (f.tinted) sl = div255(_mm_mullo_epi16(sl, f.tint)), sh = div255(_mm_mullo_epi16(sh, f.tint));
        return {false, s, _mm_add_epi16(_mm_mullo_epi16(sl, f.a), half), _mm_add_epi16(_mm_mullo_epi16(sh, f.a), half),
                f.ia, f.ia};
    }
    if constexpr (Shaded) sl = div255(_mm_mullo_epi16(sl, f.shade)), sh = div255(_mm_mullo_epi16(sh, f.shade));
    if (opaque) return {true, Shaded ? _mm_packus_epi16(sl, sh) : s, s, s, s, s};
    const __m128i full = _mm_set1_epi16(255), alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i al = alphas(sl), ah = alphas(sh);
    // F = (a, a, a, 255): the alpha lanes' a is at most 255.
    return {false, s, _mm_add_epi16(_mm_mullo_epi16(sl, _mm_max_epi16(al, alpha255)), half),
            _mm_add_epi16(_mm_mullo_epi16(sh, _mm_max_epi16(ah, alpha255)), half), _mm_sub_epi16(full, al),
            _mm_sub_epi16(full, ah)};
}

inline __m128i normal_out(const NormalGroup& g, __m128i d, const NormalFactors& f) {
    __m128i o = g.o;
    if (!g.opaque) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i ol = div255_of_rounded(_mm_add_epi16(g.pl, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), g.il)));
        const __m128i oh = div255_of_rounded(_mm_add_epi16(g.ph, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), g.ih)));
        o = _mm_packus_epi16(ol, oh);
    }
    return f.whole ? o : _mm_or_si128(_mm_and_si128(f.keep, d), _mm_andnot_si128(f.keep, o));
}

// Pixels [i, n) of the span written over `rows` rows, row r's span starting
// `at[r]` bytes past d, under the Normal blend: groups of four, then the
// last one to three as a group through a copy.
template <bool Shaded>
[[gnu::noinline]] void normal_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int i,
                                   int n, const Shade& sh, unsigned writes) {
    const NormalFactors f(sh, writes);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        if (_mm_movemask_epi8(zero_alpha(sv)) == 0xFFFF) continue;
        const NormalGroup g = normal_group<Shaded>(sv, f);
        std::uint8_t* const to = d + i * 4;
        for (int r = 0; r < rows; ++r) {
            __m128i* const dp = reinterpret_cast<__m128i*>(to + at[r]);
            _mm_storeu_si128(dp, normal_out(g, g.opaque && f.whole ? g.o : _mm_loadu_si128(dp), f));
        }
    }
    if (i < n) {
        const std::size_t bytes = static_cast<std::size_t>(n - i) * 4;
        alignas(16) std::uint8_t ts[16] = {}, td[16] = {};
        std::memcpy(ts, s + i * 4, bytes);
        const NormalGroup g = normal_group<Shaded>(_mm_load_si128(reinterpret_cast<const __m128i*>(ts)), f);
        std::uint8_t* const to = d + i * 4;
        for (int r = 0; r < rows; ++r) {
            std::memcpy(td, to + at[r], bytes);
            __m128i* const dp = reinterpret_cast<__m128i*>(td);
            _mm_store_si128(dp, normal_out(g, _mm_load_si128(dp), f));
            std::memcpy(to + at[r], td, bytes);
        }
    }
}

// The first k (1 to 3) pixels at p in the first lanes, the others clear, and
// the first k lanes of v stored at p: a copy of a few bytes whose length is
// known only at run time costs more (a call, in the web build).
inline __m128i load_pixels(const std::uint8_t* p, int k) {
    std::int32_t last;
    std::memcpy(&last, p + (k - 1) * 4, 4);
    if (k == 1) return _mm_cvtsi32_si128(last);
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return k == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(last));
}
inline void store_pixels(std::uint8_t* p, __m128i v, int k) {
    if (k >= 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (k == 2) return;
    const std::int32_t last = _mm_cvtsi128_si32(k == 1 ? v : _mm_srli_si128(v, 8));
    std::memcpy(p + (k - 1) * 4, &last, 4);
}

// Pixels [i, n) of the span: groups of four, then the last one to three as
// a group through a copy, so a short span (a turned sprite's row) costs one
// group.
template <Blend M, bool Shaded>
inline void blend_rest(std::uint8_t* d, const std::uint8_t* s, int i, int n, const Shade& sh, unsigned writes,
                       bool alpha_test) {
    const __m128i shade = shade_lanes(sh);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const bool skip = skips_clear(M, alpha_test);
    const __m128i a = _mm_set1_epi16(static_cast<short>(sh.a)), ia = _mm_set1_epi16(static_cast<short>(255 - sh.a));
    const __m128i tint = tint_lanes(sh);
    const bool tint_on = tinted(sh), constant_alpha = M == Blend::Normal && Shaded && sh.a != 255;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        if (skip && all_clear(sv)) {
            // As avx2::blend_groups does: the clear stretch after a clear
            // group is passed over 16 pixels a test.
            while (i + 20 <= n) {
                const __m128i* const at = reinterpret_cast<const __m128i*>(s + (i + 4) * 4);
                if (!all_clear(_mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                            _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)))))
                    break;
                i += 16;
            }
            continue;
        }
        __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
        if (constant_alpha && all_opaque(sv)) {
            _mm_storeu_si128(dp, opaque_under_alpha(sv, _mm_loadu_si128(dp), a, ia, tint, tint_on, keep));
            continue;
        }
        _mm_storeu_si128(dp, blend4<M, Shaded>(sv, _mm_loadu_si128(dp), shade, keep, alpha_test));
    }
    if (i < n)
        store_pixels(d + i * 4, blend4<M, Shaded>(load_pixels(s + i * 4, n - i), load_pixels(d + i * 4, n - i), shade,
                                                  keep, alpha_test),
                     n - i);
}

// split_alpha and merge_alpha over the span's whole groups of sixteen
// (avx2's do 32 and 8); each returns how many pixels were done.
inline int split_alpha_groups(std::uint8_t* d, std::uint8_t* alpha, int n) {
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i* const dp = reinterpret_cast<__m128i*>(d + i * 4);
        const __m128i v0 = _mm_loadu_si128(dp), v1 = _mm_loadu_si128(dp + 1);
        const __m128i v2 = _mm_loadu_si128(dp + 2), v3 = _mm_loadu_si128(dp + 3);
        // Alphas below 256 pass the signed narrowing unchanged.
        const __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(v0, 24), _mm_srli_epi32(v1, 24));
        const __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(v2, 24), _mm_srli_epi32(v3, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), _mm_packus_epi16(a01, a23));
        _mm_storeu_si128(dp, _mm_or_si128(v0, opaque));
        _mm_storeu_si128(dp + 1, _mm_or_si128(v1, opaque));
        _mm_storeu_si128(dp + 2, _mm_or_si128(v2, opaque));
        _mm_storeu_si128(dp + 3, _mm_or_si128(v3, opaque));
    }
    return i;
}

inline int merge_alpha_groups(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* alpha, int n) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        // Each alpha byte moved to the top of its pixel: interleaved with
        // zeros below it twice.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
        const __m128i top[4] = {_mm_unpacklo_epi16(zero, lo), _mm_unpackhi_epi16(zero, lo),
                                _mm_unpacklo_epi16(zero, hi), _mm_unpackhi_epi16(zero, hi)};
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (i + k * 4) * 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (i + k * 4) * 4),
                             _mm_or_si128(_mm_and_si128(v, colour), top[k]));
        }
    }
    return i;
}

}  // namespace sse2
#endif

#if defined(VL_RASTER_AVX2)
namespace avx2 {

VL_AVX2 inline __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
VL_AVX2 inline __m256i alphas(__m256i v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }
VL_AVX2 inline __m256i zero_alpha(__m256i px) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(px, _mm256_set1_epi32(static_cast<int>(0xFF000000u))),
                              _mm256_setzero_si256());
}

// All ones in the first n (1 to 8) 32-bit lanes.
VL_AVX2 inline __m256i first_lanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// Art is mostly clear around its shapes (the background's curtains leave
// hundreds of clear pixels a row): after the clear group of source pixels at
// i, the clear stretch that follows is passed over 32 pixels a test. Gives
// the last clear group's start, which the caller's loop steps past.
VL_AVX2 VL_GROUP_INLINE int past_clear(const std::uint8_t* s, int i, int n, __m256i alpha) {
    while (i + 40 <= n) {
        const __m256i* const at = reinterpret_cast<const __m256i*>(s + (i + 8) * 4);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                            _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
        if (!_mm256_testz_si256(any, alpha)) break;
        i += 32;
    }
    return i;
}

// The constants blend8 works with. A loop that blends group after group
// makes them once, hidden from the compiler (keep_constants), which would
// otherwise build each broadcast afresh for every group.
struct Blend8Constants {
    __m256i half, div, full, opaque, colour, alpha255;
};
VL_AVX2 inline Blend8Constants blend8_constants() {
    return {_mm256_set1_epi16(128),
            _mm256_set1_epi16(257),
            _mm256_set1_epi16(255),
            _mm256_set1_epi32(static_cast<int>(0xFF000000u)),
            _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1),
            _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0)};
}
// The same values, which the compiler then keeps in registers or reloads
// from the stack as it needs them.
VL_AVX2 inline Blend8Constants kept_blend8_constants() {
    Blend8Constants k = blend8_constants();
    asm("" : "+x"(k.half), "+x"(k.div), "+x"(k.full), "+x"(k.opaque), "+x"(k.colour), "+x"(k.alpha255));
    return k;
}

// The same as sse2::blend4 for eight pixels. Unpacking and packing both work
// within each 128-bit half, so the pixels come back in their order.
template <Blend M, bool Shaded>
VL_AVX2 inline __m256i blend8(__m256i s, __m256i d, __m256i shade, __m256i keep, bool alpha_test,
                              const Blend8Constants& k) {
    const auto div255 = [&](__m256i x) VL_AVX2 { return _mm256_mulhi_epu16(_mm256_add_epi16(x, k.half), k.div); };
    const auto zero_alpha = [&](__m256i px) VL_AVX2 {
        return _mm256_cmpeq_epi32(_mm256_and_si256(px, k.opaque), _mm256_setzero_si256());
    };
    const __m256i zero = _mm256_setzero_si256();
    __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    if constexpr (Shaded) {
        sl = div255(_mm256_mullo_epi16(sl, shade));
        sh = div255(_mm256_mullo_epi16(sh, shade));
        s = _mm256_packus_epi16(sl, sh);
    }
    __m256i o;
    if constexpr (M == Blend::Replace) {
        o = s;
        if (alpha_test) keep = _mm256_or_si256(keep, zero_alpha(s));
    } else if (M == Blend::Normal && _mm256_testc_si256(s, k.opaque)) {
        // All eight opaque: the blend gives the source itself.
        o = s;
    } else {
        const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
        __m256i fl, fh;
        if constexpr (M == Blend::Normal) {
            fl = alphas(sl), fh = alphas(sh);
            const __m256i il = _mm256_sub_epi16(k.full, fl), ih = _mm256_sub_epi16(k.full, fh);
            fl = _mm256_or_si256(_mm256_and_si256(fl, k.colour), k.alpha255);
            fh = _mm256_or_si256(_mm256_and_si256(fh, k.colour), k.alpha255);
            const __m256i ol = div255(_mm256_add_epi16(_mm256_mullo_epi16(sl, fl), _mm256_mullo_epi16(dl, il)));
            const __m256i oh = div255(_mm256_add_epi16(_mm256_mullo_epi16(sh, fh), _mm256_mullo_epi16(dh, ih)));
            o = _mm256_packus_epi16(ol, oh);
        } else {
            fl = alphas(dl), fh = alphas(dh);
            const __m256i il = _mm256_sub_epi16(k.full, fl), ih = _mm256_sub_epi16(k.full, fh);
            const __m256i ol = div255(_mm256_add_epi16(_mm256_mullo_epi16(sl, fl), _mm256_mullo_epi16(dl, il)));
            const __m256i oh = div255(_mm256_add_epi16(_mm256_mullo_epi16(sh, fh), _mm256_mullo_epi16(dh, ih)));
            o = _mm256_packus_epi16(ol, oh);
            keep = _mm256_or_si256(keep, zero_alpha(s));
        }
    }
    return _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, o));
}
template <Blend M, bool Shaded>
VL_AVX2 inline __m256i blend8(__m256i s, __m256i d, __m256i shade, __m256i keep, bool alpha_test) {
    return blend8<M, Shaded>(s, d, shade, keep, alpha_test, blend8_constants());
}

// sse2::opaque_under_alpha for eight pixels.
VL_AVX2 inline __m256i opaque_under_alpha(__m256i s, __m256i d, __m256i a, __m256i ia, __m256i tint, bool tinted,
                                          __m256i keep) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    if (tinted) sl = div255(_mm256_mullo_epi16(sl, tint)), sh = div255(_mm256_mullo_epi16(sh, tint));
    const __m256i ol = div255(_mm256_add_epi16(_mm256_mullo_epi16(sl, a), _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia)));
    const __m256i oh = div255(_mm256_add_epi16(_mm256_mullo_epi16(sh, a), _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia)));
    const __m256i o = _mm256_packus_epi16(ol, oh);
    return _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, o));
}

// sse2::normal_rows for eight pixels at a time, all of the span: the last
// one to seven under a lane mask, the lanes past the end neither read nor
// written. The alpha of each pixel is spread over its lanes by one byte
// shuffle.
struct NormalFactors {
    NormalFactors() = default;  // to be assigned
    VL_AVX2 NormalFactors(const Shade& sh, unsigned writes)
        : shade(_mm256_broadcastsi128_si256(sse2::shade_lanes(sh))),
          tint(_mm256_broadcastsi128_si256(sse2::tint_lanes(sh))),
          a(_mm256_set1_epi16(static_cast<short>(sh.a))), ia(_mm256_set1_epi16(static_cast<short>(255 - sh.a))),
          keep(_mm256_set1_epi32(static_cast<int>(unwritten_bytes(writes)))), whole(writes == 0xF),
          tinted(sse2::tinted(sh)), constant_alpha(sh.a != 255) {}
    __m256i shade, tint, a, ia, keep;
    bool whole, tinted, constant_alpha;
};

struct NormalGroup {
    bool opaque;
    __m256i o, pl, ph, il, ih;
};

template <bool Shaded>
VL_AVX2 inline NormalGroup normal_group(__m256i s, const NormalFactors& f) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    const bool opaque = _mm256_testc_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    if (opaque && Shaded && f.constant_alpha) {
        if (f.tinted) sl = div255(_mm256_mullo_epi16(sl, f.tint)), sh = div255(_mm256_mullo_epi16(sh, f.tint));
        return {false, s, _mm256_add_epi16(_mm256_mullo_epi16(sl, f.a), half),
                _mm256_add_epi16(_mm256_mullo_epi16(sh, f.a), half), f.ia, f.ia};
    }
    if constexpr (Shaded) sl = div255(_mm256_mullo_epi16(sl, f.shade)), sh = div255(_mm256_mullo_epi16(sh, f.shade));
    if (opaque) return {true, Shaded ? _mm256_packus_epi16(sl, sh) : s, s, s, s, s};
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i spread = _mm256_broadcastsi128_si256(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m256i al = _mm256_shuffle_epi8(sl, spread), ah = _mm256_shuffle_epi8(sh, spread);
    return {false, s, _mm256_add_epi16(_mm256_mullo_epi16(sl, _mm256_blend_epi16(al, full, 0x88)), half),
            _mm256_add_epi16(_mm256_mullo_epi16(sh, _mm256_blend_epi16(ah, full, 0x88)), half),
            _mm256_sub_epi16(full, al), _mm256_sub_epi16(full, ah)};
}

template <bool Whole>
VL_AVX2 inline __m256i normal_out(const NormalGroup& g, __m256i d, const NormalFactors& f) {
    __m256i o = g.o;
    if (!g.opaque) {
        const __m256i zero = _mm256_setzero_si256(), m = _mm256_set1_epi16(257);
        const __m256i ol =
            _mm256_mulhi_epu16(_mm256_add_epi16(g.pl, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), g.il)), m);
        const __m256i oh =
            _mm256_mulhi_epu16(_mm256_add_epi16(g.ph, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), g.ih)), m);
        o = _mm256_packus_epi16(ol, oh);
    }
    return Whole ? o : _mm256_or_si256(_mm256_and_si256(f.keep, d), _mm256_andnot_si256(f.keep, o));
}

// Compiled for every channel written and for some kept.
template <bool Shaded, bool Whole>
[[gnu::noinline]] VL_AVX2 void normal_rows_of(std::uint8_t* d, const std::ptrdiff_t* at, int rows,
                                              const std::uint8_t* s, int n, const NormalFactors& f) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        if (_mm256_testz_si256(sv, alpha)) {
            i = past_clear(s, i, n, alpha);
            continue;
        }
        const NormalGroup g = normal_group<Shaded>(sv, f);
        std::uint8_t* const to = d + i * 4;
        if (Whole && g.opaque) {
            for (int r = 0; r < rows; ++r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at[r]), g.o);
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            __m256i* const dp = reinterpret_cast<__m256i*>(to + at[r]);
            _mm256_storeu_si256(dp, normal_out<Whole>(g, _mm256_loadu_si256(dp), f));
        }
    }
    if (i < n) {
        const __m256i lanes = first_lanes(n - i);
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i * 4), lanes);
        if (_mm256_testz_si256(sv, alpha)) return;
        const NormalGroup g = normal_group<Shaded>(sv, f);
        std::uint8_t* const to = d + i * 4;
        for (int r = 0; r < rows; ++r) {
            int* const dp = reinterpret_cast<int*>(to + at[r]);
            _mm256_maskstore_epi32(dp, lanes, normal_out<Whole>(g, _mm256_maskload_epi32(dp, lanes), f));
        }
    }
}

// The rows under factors made before, shaded or not.
VL_AVX2 inline void normal_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                                const NormalFactors& f, bool shaded) {
    if (shaded) f.whole ? normal_rows_of<true, true>(d, at, rows, s, n, f)
                        : normal_rows_of<true, false>(d, at, rows, s, n, f);
    else f.whole ? normal_rows_of<false, true>(d, at, rows, s, n, f)
                 : normal_rows_of<false, false>(d, at, rows, s, n, f);
}

template <bool Shaded>
VL_AVX2 void normal_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                         const Shade& sh, unsigned writes) {
    normal_rows(d, at, rows, s, n, NormalFactors(sh, writes), Shaded);
}

[[gnu::noinline]] VL_AVX2 inline void make_normal_factors(NormalFactors& f, const Shade& sh, unsigned writes) {
    f = NormalFactors(sh, writes);
}

// What blend_groups works with, made once for a span or for many rows.
template <Blend M, bool Shaded>
struct GroupBlend {
    __m256i shade, keep, alpha, a, ia, tint;
    bool skip, tint_on, constant_alpha, alpha_test;

    VL_AVX2 GroupBlend(const Shade& sh, unsigned writes, bool test)
        : shade(_mm256_broadcastsi128_si256(sse2::shade_lanes(sh))),
          keep(_mm256_set1_epi32(static_cast<int>(unwritten_bytes(writes)))),
          alpha(_mm256_set1_epi32(static_cast<int>(0xFF000000u))), a(_mm256_set1_epi16(static_cast<short>(sh.a))),
          ia(_mm256_set1_epi16(static_cast<short>(255 - sh.a))),
          tint(_mm256_broadcastsi128_si256(sse2::tint_lanes(sh))), skip(skips_clear(M, test)), tint_on(sse2::tinted(sh)),
          constant_alpha(M == Blend::Normal && Shaded && sh.a != 255), alpha_test(test) {}

    // The n pixels of a span; returns how many were done (all of them).
    VL_AVX2 VL_GROUP_INLINE int span(std::uint8_t* d, const std::uint8_t* s, int n) const {
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
            if (constant_alpha && _mm256_testc_si256(sv, alpha)) {
                __m256i* dp = reinterpret_cast<__m256i*>(d + i * 4);
                _mm256_storeu_si256(dp, opaque_under_alpha(sv, _mm256_loadu_si256(dp), a, ia, tint, tint_on, keep));
                continue;
            }
            if (skip && _mm256_testz_si256(sv, alpha)) {
                i = past_clear(s, i, n, alpha);
                continue;
            }
            __m256i* dp = reinterpret_cast<__m256i*>(d + i * 4);
            _mm256_storeu_si256(dp, blend8<M, Shaded>(sv, _mm256_loadu_si256(dp), shade, keep, alpha_test));
        }
        // The last one to seven pixels as a group under a lane mask: the lanes
        // past the end are neither read nor written.
        if (i < n) {
            const __m256i lanes = first_lanes(n - i);
            const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i * 4), lanes);
            int* const dp = reinterpret_cast<int*>(d + i * 4);
            _mm256_maskstore_epi32(dp, lanes, blend8<M, Shaded>(sv, _mm256_maskload_epi32(dp, lanes), shade, keep, alpha_test));
            i = n;
        }
        return i;
    }
};

// The span's whole groups of eight; returns how many pixels were done.
template <Blend M, bool Shaded>
VL_AVX2 int blend_groups(std::uint8_t* d, const std::uint8_t* s, int n, const Shade& sh, unsigned writes,
                         bool alpha_test) {
    return GroupBlend<M, Shaded>(sh, writes, alpha_test).span(d, s, n);
}

// blend_groups over `rows` rows of the same n source pixels, row r's from
// d + at[r] on: what the blend works with is made once.
template <Blend M, bool Shaded>
VL_AVX2 void blend_groups_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                               const Shade& sh, unsigned writes, bool alpha_test) {
    const GroupBlend<M, Shaded> blend(sh, writes, alpha_test);
    for (int r = 0; r < rows; ++r) blend.span(d + at[r], s, n);
}

// One colour over the span's whole groups of eight.
template <Blend M>
VL_AVX2 int fill_groups(std::uint8_t* d, int n, std::uint32_t px, unsigned writes, bool alpha_test) {
    const __m256i sv = _mm256_set1_epi32(static_cast<int>(px));
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* dp = reinterpret_cast<__m256i*>(d + i * 4);
        _mm256_storeu_si256(dp, blend8<M, false>(sv, _mm256_loadu_si256(dp), sv, keep, alpha_test));
    }
    if (i < n) {
        const __m256i lanes = first_lanes(n - i);
        int* const dp = reinterpret_cast<int*>(d + i * 4);
        _mm256_maskstore_epi32(dp, lanes, blend8<M, false>(sv, _mm256_maskload_epi32(dp, lanes), sv, keep, alpha_test));
        i = n;
    }
    return i;
}

// Where storing a pixel twice gives what storing it once does (stores and
// copies), a long span starts with one group as it lies and goes on from the
// first pixel on a 32-byte boundary: groups that straddle two cache lines
// cost a whole-frame pass a fifth more.
inline int aligned_start(const std::uint8_t* d, int n) {
    const int off = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) % 32);
    return n >= 16 && off % 4 == 0 ? (32 - off) % 32 / 4 : 0;
}

// A colour stored into the written channels of eight pixels; with every
// channel written nothing of the destination is kept, or read.
VL_AVX2 inline void store_group(std::uint8_t* d, __m256i sv, __m256i keep, bool whole) {
    __m256i* dp = reinterpret_cast<__m256i*>(d);
    _mm256_storeu_si256(dp, whole ? sv : _mm256_or_si256(_mm256_and_si256(keep, _mm256_loadu_si256(dp)), _mm256_andnot_si256(keep, sv)));
}

// A colour stored into the written channels of the span's pixels.
VL_AVX2 inline int store_groups(std::uint8_t* d, int n, std::uint32_t px, unsigned writes) {
    const __m256i sv = _mm256_set1_epi32(static_cast<int>(px));
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const bool whole = writes == 0xF;
    int i = aligned_start(d, n);
    if (i > 0) store_group(d, sv, keep, whole);
    for (; i + 8 <= n; i += 8) store_group(d + i * 4, sv, keep, whole);
    if (i < n) {
        const __m256i lanes = first_lanes(n - i);
        int* const dp = reinterpret_cast<int*>(d + i * 4);
        _mm256_maskstore_epi32(dp, lanes, _mm256_or_si256(_mm256_and_si256(keep, _mm256_maskload_epi32(dp, lanes)),
                                                          _mm256_andnot_si256(keep, sv)));
        i = n;
    }
    return i;
}

// The span's whole groups of eight copied with their alpha made 255; when
// Reversed, from the pixels ending at s walking left.
template <bool Reversed>
VL_AVX2 int copy_opaque_groups(std::uint8_t* d, const std::uint8_t* s, int n) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = Reversed ? 0 : aligned_start(d, n);
    if (i > 0)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), opaque));
    for (; i + 8 <= n; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Reversed ? s - (i + 7) * 4 : s + i * 4));
        if constexpr (Reversed) v = _mm256_permutevar8x32_epi32(v, _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4), _mm256_or_si256(v, opaque));
    }
    return i;
}

// reverse_pixels over groups of eight from both ends; returns how many
// pixels it did at each end.
VL_AVX2 inline int reverse_groups(std::uint8_t* p, int n) {
    const __m256i back = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; 2 * i + 16 <= n; i += 8) {
        __m256i* const a = reinterpret_cast<__m256i*>(p + i * 4);
        __m256i* const b = reinterpret_cast<__m256i*>(p + (n - i - 8) * 4);
        const __m256i va = _mm256_loadu_si256(a), vb = _mm256_loadu_si256(b);
        _mm256_storeu_si256(a, _mm256_permutevar8x32_epi32(vb, back));
        _mm256_storeu_si256(b, _mm256_permutevar8x32_epi32(va, back));
    }
    return i;
}

// split_alpha and merge_alpha over the span's whole groups of eight.
VL_AVX2 inline int split_alpha_groups(std::uint8_t* d, std::uint8_t* alpha, int n) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    // 32 pixels at a time: their alphas narrowed to bytes in two packs, which
    // work within each 128-bit half, then put back in order.
    for (; i + 32 <= n; i += 32) {
        __m256i* const dp = reinterpret_cast<__m256i*>(d + i * 4);
        const __m256i v0 = _mm256_loadu_si256(dp), v1 = _mm256_loadu_si256(dp + 1);
        const __m256i v2 = _mm256_loadu_si256(dp + 2), v3 = _mm256_loadu_si256(dp + 3);
        const __m256i a01 = _mm256_packus_epi32(_mm256_srli_epi32(v0, 24), _mm256_srli_epi32(v1, 24));
        const __m256i a23 = _mm256_packus_epi32(_mm256_srli_epi32(v2, 24), _mm256_srli_epi32(v3, 24));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a01, a23),
                                                          _mm256_set_epi32(7, 3, 6, 2, 5, 1, 4, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(alpha + i), bytes);
        _mm256_storeu_si256(dp, _mm256_or_si256(v0, opaque));
        _mm256_storeu_si256(dp + 1, _mm256_or_si256(v1, opaque));
        _mm256_storeu_si256(dp + 2, _mm256_or_si256(v2, opaque));
        _mm256_storeu_si256(dp + 3, _mm256_or_si256(v3, opaque));
    }
    return i;
}

VL_AVX2 inline int merge_alpha_groups(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* alpha, int n) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t a8;
        std::memcpy(&a8, alpha + i, 8);
        const __m256i a = _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(a8))), 24);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4), _mm256_or_si256(_mm256_and_si256(v, colour), a));
    }
    return i;
}

// Whether this processor runs AVX2; asked once.
inline bool available() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace avx2
#endif

#if defined(VL_RASTER_AVX2)
namespace avx2 {
// A glyph's rows: pixels of one colour (alpha 0) whose alpha is each
// coverage byte shaded by a8, div255(c * a8), as a span of such texels under
// Shade{255, 255, 255, a8} would be, built in registers eight at a time and
// written over `rows` rows of n pixels from d on, a picture row apart. The
// coverage starts at cov, its rows `stride` apart, and `readable` bytes can
// be read from cov on; `room` is how many pixels the picture's row has from
// d on. Lanes past the row keep the destination, so where the picture's row
// has room they are loaded and stored back as they were, without masked
// moves.
// The game's faces cover a pixel wholly or not at all: under the Normal
// blend at full alpha such a group is the colour, opaque, where covered and
// the destination elsewhere (a clear source gives it back as it was), so it
// is chosen lane by lane instead of blended.
template <Blend M>
VL_AVX2 void glyph_rows(std::uint8_t* d, const std::uint8_t* cov, std::size_t stride, std::size_t readable, int n,
                        int rows, int room, std::uint32_t colour, int a8, unsigned writes, bool alpha_test) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i opaque = _mm256_or_si256(c, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i keep_unwritten = _mm256_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const __m256i weight = _mm256_set1_epi32(a8), half = _mm256_set1_epi32(128);
    const __m256i all = _mm256_set1_epi32(-1), full = _mm256_set1_epi32(255);
    const bool chosen = M == Blend::Normal && a8 == 255;
    for (int i = 0; i < n; i += 8, d += 32, cov += 8, readable -= 8, room -= 8) {
        const int lanes_n = std::min(8, n - i);
        const __m256i lanes = first_lanes(lanes_n);
        const __m256i keep = _mm256_or_si256(keep_unwritten, _mm256_andnot_si256(lanes, all));
        std::uint8_t* to = d;
        const std::uint8_t* from = cov;
        std::size_t left = readable, behind = static_cast<std::size_t>(i);  // bytes readable after and before from
        for (int j = 0; j < rows; ++j, to += 640 * 4, from += stride, left -= stride, behind += stride) {
            // Straight from the coverage where eight bytes can be read: a
            // copy of fewer through memory would wait on its stores. Near the
            // end the eight that end where the coverage does are read and
            // shifted down.
            __m128i raw;
            if (left >= 8) {
                raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
            } else if (behind + left >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, from + left - 8, 8);
                raw = _mm_cvtsi64_si128(static_cast<long long>(bytes >> (8 * (8 - left))));
            } else {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, from, static_cast<std::size_t>(lanes_n));
                raw = _mm_cvtsi64_si128(static_cast<long long>(bytes));
            }
            __m256i a = _mm256_cvtepu8_epi32(raw);
            const __m256i dv = room >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to))
                                         : _mm256_maskload_epi32(reinterpret_cast<const int*>(to), lanes);
            __m256i o;
            const __m256i covered = _mm256_cmpeq_epi32(a, full);
            if (chosen && _mm256_testc_si256(_mm256_or_si256(_mm256_or_si256(covered, keep),
                                                             _mm256_cmpeq_epi32(a, _mm256_setzero_si256())),
                                             all)) {
                o = _mm256_blendv_epi8(dv, opaque, _mm256_andnot_si256(keep, covered));
            } else {
                if (a8 != 255) {
                    // div255 in 32-bit lanes: (x + 128 + ((x + 128) >> 8)) >> 8.
                    const __m256i x = _mm256_add_epi32(_mm256_mullo_epi32(a, weight), half);
                    a = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 8)), 8);
                }
                const __m256i sv = _mm256_and_si256(_mm256_or_si256(c, _mm256_slli_epi32(a, 24)), lanes);
                o = blend8<M, false>(sv, dv, sv, keep, alpha_test);
            }
            if (room >= 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), o);
            else _mm256_maskstore_epi32(reinterpret_cast<int*>(to), lanes, o);
        }
    }
}
}  // namespace avx2
#endif

#if defined(__SSE2__)
namespace sse2 {
// avx2::glyph_rows four pixels at a time, the same arguments and the same
// pixels: each group of coverage bytes becomes its texels in registers, not
// through a row in memory read back as it is written. Coverage times a8 fits
// a 16-bit lane. Groups covered wholly or not at all are chosen, not
// blended, as there.
template <Blend M>
void glyph_rows(std::uint8_t* d, const std::uint8_t* cov, std::size_t stride, std::size_t readable, int n, int rows,
                int room, std::uint32_t colour, int a8, unsigned writes, bool alpha_test) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour)), zero = _mm_setzero_si128();
    const __m128i opaque = _mm_or_si128(c, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i keep_unwritten = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const __m128i weight = _mm_set1_epi16(static_cast<short>(a8));
    const __m128i full = _mm_set1_epi32(255);
    const bool chosen = M == Blend::Normal && a8 == 255;
    for (int i = 0; i < n; i += 4, d += 16, cov += 4, readable -= 4, room -= 4) {
        const int lanes_n = std::min(4, n - i);
        const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(lanes_n), _mm_set_epi32(3, 2, 1, 0));
        const __m128i keep = _mm_or_si128(keep_unwritten, _mm_andnot_si128(lanes, _mm_set1_epi32(-1)));
        std::uint8_t* to = d;
        const std::uint8_t* from = cov;
        std::size_t left = readable;
        for (int j = 0; j < rows; ++j, to += 640 * 4, from += stride, left -= stride) {
            std::uint32_t bytes = 0;
            if (left >= 4) std::memcpy(&bytes, from, 4);
            else
                for (int k = 0; k < lanes_n; ++k) bytes |= static_cast<std::uint32_t>(from[k]) << (8 * k);
            __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero);
            const __m128i dv = room >= 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(to)) : load_pixels(to, room);
            __m128i o;
            const __m128i a32 = _mm_unpacklo_epi16(a, zero), covered = _mm_cmpeq_epi32(a32, full);
            if (chosen && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(covered, keep), _mm_cmpeq_epi32(a32, zero))) ==
                              0xFFFF) {
                const __m128i put = _mm_andnot_si128(keep, covered);
                o = _mm_or_si128(_mm_and_si128(put, opaque), _mm_andnot_si128(put, dv));
            } else {
                if (a8 != 255) a = div255(_mm_mullo_epi16(a, weight));
                const __m128i sv =
                    _mm_and_si128(_mm_or_si128(c, _mm_slli_epi32(_mm_unpacklo_epi16(a, zero), 24)), lanes);
                o = blend4<M, false>(sv, dv, sv, keep, alpha_test);
            }
            if (room >= 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to), o);
            else store_pixels(to, o, room);
        }
    }
}
}  // namespace sse2
#endif

}  // namespace vl::raster

// Sixteen pixels at a time where the processor has AVX-512, built on the
// kernels above.
#include "runtime/raster_avx512.h"

namespace vl::raster {

// Writes the n source pixels at s, shaded, over the n pixels at d.
template <Blend M>
inline void blend_span(std::uint8_t* d, const std::uint8_t* s, int n, const Shade& sh, unsigned writes,
                       bool alpha_test) {
    const bool shaded = !sh.identity();
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (n > 0 && avx2::available())
        i = shaded ? avx2::blend_groups<M, true>(d, s, n, sh, writes, alpha_test)
                   : avx2::blend_groups<M, false>(d, s, n, sh, writes, alpha_test);
#endif
#if defined(__SSE2__)
    if (i == n) return;  // AVX2 did the whole span
    if (shaded) sse2::blend_rest<M, true>(d, s, i, n, sh, writes, alpha_test);
    else sse2::blend_rest<M, false>(d, s, i, n, sh, writes, alpha_test);
#else
    for (; i < n; ++i) put_shaded<M>(d + i * 4, s + i * 4, shaded, sh, writes, alpha_test);
#endif
}

// Rows at least this long take the AVX-512 Normal rows where the processor
// has them; shorter ones the AVX2 rows: a row of a few pixels is one or two
// groups under a lane mask in either, and this processor's masked stores of
// a wide vector take longer (a squeezed beam's rows of four to twelve pixels
// drew a fifth slower).
constexpr int kWideRow = 32;

// Writes the same n source pixels, shaded, over `rows` rows of n pixels,
// row r's from d + at[r] on (rows that take the same texels, anywhere in
// the picture): under the Normal blend each group's part of the blend is
// worked out once for all the rows.
template <Blend M>
[[gnu::noinline]] void blend_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                                  const Shade& sh, unsigned writes, bool alpha_test) {
#if defined(__SSE2__)
    if constexpr (M == Blend::Normal) {
        const bool shaded = !sh.identity();
#if defined(VL_RASTER_AVX512)
        if (n >= kWideRow && avx512::available()) {
            if (shaded) avx512::normal_rows<true>(d, at, rows, s, n, sh, writes);
            else avx512::normal_rows<false>(d, at, rows, s, n, sh, writes);
            return;
        }
#endif
#if defined(VL_RASTER_AVX2)
        if (avx2::available()) {
            if (shaded) avx2::normal_rows<true>(d, at, rows, s, n, sh, writes);
            else avx2::normal_rows<false>(d, at, rows, s, n, sh, writes);
            return;
        }
#endif
        if (shaded) sse2::normal_rows<true>(d, at, rows, s, 0, n, sh, writes);
        else sse2::normal_rows<false>(d, at, rows, s, 0, n, sh, writes);
        return;
    }
#endif
#if defined(VL_RASTER_AVX2)
    if (n > 0 && avx2::available()) {
        if (sh.identity()) avx2::blend_groups_rows<M, false>(d, at, rows, s, n, sh, writes, alpha_test);
        else avx2::blend_groups_rows<M, true>(d, at, rows, s, n, sh, writes, alpha_test);
        return;
    }
#endif
    for (int r = 0; r < rows; ++r) blend_span<M>(d + at[r], s, n, sh, writes, alpha_test);
}

// blend_rows<Blend::Normal> for the many spans of one draw, with what the
// shade and the write mask give the blend worked out once for all of them.
class NormalRows {
public:
    NormalRows(const Shade& sh, unsigned writes, bool alpha_test)
        : sh_(sh), writes_(writes), alpha_test_(alpha_test), shaded_(!sh.identity()) {
        [[maybe_unused]] bool wide = false;
#if defined(VL_RASTER_AVX512)
        avx512_ = wide = avx512::available();
        if (avx512_) avx512::make_normal_factors(f512_, sh, writes);
#endif
#if defined(VL_RASTER_AVX2)
        avx2_ = avx2::available();
        // With AVX-512 only a short row needs them: most draws have none.
        if (avx2_ && !wide) made_ = true, avx2::make_normal_factors(f_, sh, writes);
#endif
    }
    void operator()(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n) const {
#if defined(VL_RASTER_AVX512)
        if (avx512_ && n >= kWideRow) {
            avx512::normal_rows(d, at, rows, s, n, f512_, shaded_);
            return;
        }
#endif
#if defined(VL_RASTER_AVX2)
        if (avx2_) {
            if (!made_) made_ = true, avx2::make_normal_factors(f_, sh_, writes_);
            avx2::normal_rows(d, at, rows, s, n, f_, shaded_);
            return;
        }
#endif
        blend_rows<Blend::Normal>(d, at, rows, s, n, sh_, writes_, alpha_test_);
    }

private:
    Shade sh_;
    unsigned writes_;
    bool alpha_test_, shaded_;
#if defined(VL_RASTER_AVX2)
    bool avx2_ = false;
    mutable bool made_ = false;  // f_, made when first needed
    mutable avx2::NormalFactors f_;
#endif
#if defined(VL_RASTER_AVX512)
    bool avx512_ = false;
    avx512::NormalFactors f512_;
#endif
};

// The n texels at `from` + at[i] bytes, one after another into out: a
// quarter-turned image's texel column. Eight at a time with AVX2's gather,
// whose offsets are signed 32-bit: no offset may pass kMaxGatherOffset.
constexpr std::size_t kMaxGatherOffset = 0x7FFFFFFF;

#if defined(VL_RASTER_AVX2)
namespace avx2 {
VL_AVX2 inline int gather_texels(std::uint8_t* out, const std::uint8_t* from, const std::int32_t* at, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(from),
                                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i)), 1));
    return i;
}
}  // namespace avx2
#endif

inline void gather_texels(std::uint8_t* out, const std::uint8_t* from, const std::int32_t* at, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) i = avx2::gather_texels(out, from, at, n);
#endif
    for (; i < n; ++i) std::memcpy(out + i * 4, from + at[i], 4);
}

// The texels of a stretched or mirrored row: n of them, at the same byte
// offsets at[i] into every texel row of a draw, which has `row_texels` texels
// a row. The offsets run one way, up or down (an unturned row's mapping is
// monotonic), so a group's ends are its nearest and farthest. The hardware gather is slow on some processors, and eight texels
// of such a row lie close together (within eight texels wherever the image
// is not squeezed, within sixteen down to half its width), so with AVX2 each
// group of eight is one or two loads of the texels around it and a lane
// permute, worked out once per draw. Rows too squeezed for two loads, and
// builds without AVX2, gather as before.
class RowTexels {
public:
    static constexpr int kMax = 640;  // texels in a row at most

    RowTexels(const std::int32_t* at, int n, int row_texels) : at_(at), n_(n) {
#if defined(VL_RASTER_AVX2)
        if (n < 8 || !avx2::available()) return;
        int widest = 0;  // the most texels a group's reads span, less one
        for (int g = 0; g < n; g += 8) {
            const int i = std::min(g, n - 8);  // the last group ends on the row's last texel
            widest = std::max(widest, std::abs(at[i + 7] - at[i]) / 4);
        }
        windows_ = widest < 8 ? 1 : widest < 16 ? 2 : 0;
        if (row_texels < windows_ * 8) windows_ = 0;
        if (windows_ == 0) return;
        // Each window lies inside the texel row, so it never reads past the
        // image: a group near the row's end starts its window earlier.
        const int last_start = (row_texels - windows_ * 8) * 4;
        for (int g = 0, k = 0; g < n; g += 8, ++k) {
            const int i = std::min(g, n - 8);
            const int from = std::min(std::min(at[i], at[i + 7]), last_start);
            window_[k] = from;
            // A lane from the second window has the top bit of each of its
            // bytes set, so it is its own choice of window for the byte
            // blend (the permute reads only the low three bits).
            for (int j = 0; j < 8; ++j) {
                const int lane = (at[i + j] - from) / 4;
                lane_[k * 8 + j] = lane < 8 ? lane : static_cast<std::int32_t>((lane & 7) | 0x80808080u);
            }
        }
#else
        (void)row_texels;
#endif
    }

    // The texels read from `row` (the start of a texel row) into out.
    void read(std::uint8_t* out, const std::uint8_t* row) const {
#if defined(VL_RASTER_AVX2)
        if (windows_ == 1) return read_windows<1>(out, row);
        if (windows_ == 2) return read_windows<2>(out, row);
#endif
        gather_texels(out, row, at_, n_);
    }

private:
#if defined(VL_RASTER_AVX2)
    template <int Windows>
    VL_AVX2 void read_windows(std::uint8_t* out, const std::uint8_t* row) const {
        // In locals: a store of bytes could change any member, for all the
        // compiler knows.
        const int n = n_;
        const std::int32_t *const window = window_, *const lanes = lane_;
        for (int g = 0, k = 0; g < n; g += 8, ++k) {
            const int i = std::min(g, n - 8);
            const std::uint8_t* const w = row + window[k];
            const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + k * 8));
            __m256i v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), lane);
            if constexpr (Windows == 2) {
                const __m256i second =
                    _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32)), lane);
                v = _mm256_blendv_epi8(v, second, lane);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), v);
        }
    }
    int windows_ = 0;  // loads of eight texels per group of eight; 0 gathers
    std::int32_t window_[kMax / 8];  // byte offset of each group's first window in the row
    alignas(32) std::int32_t lane_[kMax];  // each texel's place in its group's windows, marked past the first
#endif
    const std::int32_t* at_;
    int n_;
};

// The texels a turned image puts under one row's pixel centres px0 + 0.5,
// px0 + 1.5, ...: each the texel local() maps the centre onto when that lies
// in the region [x0, x1) x [y0, y1) of the frame, else clear (0, 0, 0, 0). The
// same mapping and the same test as texel_at, pixel for pixel.
struct TexelRegion {
    const std::uint8_t* rgba;
    int width;
    double x0, x1, y0, y1;
    // Where every row of the frame has the same texels (a beam's strip),
    // its first row: a texel then depends on its column alone, and a long
    // row picks its texels from a window of that row
    // (avx2::GroupMapper::alike_texels). Null otherwise.
    const std::uint8_t* alike = nullptr;
};

// The fixed point a stepped mapping works in (the argument is at
// avx2::GroupMapper::gather_stepped), for centres p with |p - x| <= a on
// rows whose centres lie within dy of y: q fraction bits, `one` = 2^q, the
// bounds |sdy| <= max_sdy and |cdy| <= max_cdy of those rows, and B of
// each coordinate (bx, by). False where it would not fit in 32 bits (huge
// coordinates, tiny scales) or the region's edges are not whole numbers.
struct FixedPoint {
    int q = 0;
    double one = 0, max_sdy = 0, max_cdy = 0, bx = 0, by = 0;

    bool plan(const Placement& pl, const TexelRegion& t, double a, double dy) {
        if (!(t.x0 >= 0 && t.y0 >= 0 && t.x1 <= 0x1p20 && t.y1 <= 0x1p20 && t.x0 == static_cast<int>(t.x0) &&
              t.x1 == static_cast<int>(t.x1) && t.y0 == static_cast<int>(t.y0) && t.y1 == static_cast<int>(t.y1)))
            return false;
        max_sdy = std::abs(pl.s) * dy * (1 + 0x1p-40), max_cdy = std::abs(pl.c) * dy * (1 + 0x1p-40);
        const double px = (std::abs(pl.c) * a + max_sdy) * std::abs(pl.ixs) * (1 + 0x1p-40);
        const double py = (std::abs(pl.s) * a + max_cdy) * std::abs(pl.iys) * (1 + 0x1p-40);
        bx = 0x1p-52 * (std::abs(pl.ox) + 5 * std::abs(pl.ixs) * (std::abs(pl.c) * a + max_sdy));
        by = 0x1p-52 * (std::abs(pl.oy) + 5 * std::abs(pl.iys) * (std::abs(pl.s) * a + max_cdy));
        const double reach = std::max({std::abs(pl.ox) + px + bx, std::abs(pl.oy) + py + by, t.x1, t.y1}) + 1;
        if (!(reach < 0x1p21)) return false;
        // reach < 2^b: b is its exponent field's, less the bias, plus one.
        std::uint64_t bits;
        std::memcpy(&bits, &reach, 8);
        q = std::min(24, 28 - (static_cast<int>(bits >> 52) - 1022));
        if (q < 8) return false;
        const std::uint64_t one_bits = static_cast<std::uint64_t>(1023 + q) << 52;
        std::memcpy(&one, &one_bits, 8);
        return true;
    }
    // A bound on |L - X| as a whole number at least as large.
    static double e_of(double bound) { return std::floor(bound * (1 + 0x1p-40)) + 1; }
};

// Calls f(px, texel) for each pixel px of [px0, px1] of a row whose centre
// lies on the region, in order; two centres at a time with SSE2. Made once
// per draw, used for each row.
class RowMapper {
public:
    RowMapper(const Placement& pl, const TexelRegion& t) : pl_(pl), t_(t) {
#if defined(__SSE2__)
        x_ = _mm_set1_pd(pl.x), c_ = _mm_set1_pd(pl.c), s_ = _mm_set1_pd(pl.s);
        ixs_ = _mm_set1_pd(pl.ixs), iys_ = _mm_set1_pd(pl.iys), ox_ = _mm_set1_pd(pl.ox), oy_ = _mm_set1_pd(pl.oy);
        x0_ = _mm_set1_pd(t.x0), x1_ = _mm_set1_pd(t.x1), y0_ = _mm_set1_pd(t.y0), y1_ = _mm_set1_pd(t.y1);
#endif
    }

    template <class F>
    void each(const Placement::Row& r, int px0, int px1, F&& f) const {
        int px = px0;
#if defined(__SSE2__)
        const __m128d sdy = _mm_set1_pd(r.sdy), cdy = _mm_set1_pd(r.cdy);
        for (; px + 1 <= px1; px += 2) {
            const __m128d dx = _mm_sub_pd(_mm_set_pd(px + 1.5, px + 0.5), x_);
            const __m128d lx = _mm_add_pd(ox_, _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(c_, dx), sdy), ixs_));
            const __m128d ly = _mm_add_pd(oy_, _mm_mul_pd(_mm_add_pd(_mm_mul_pd(s_, dx), cdy), iys_));
            const __m128d inside = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(lx, x0_), _mm_cmplt_pd(lx, x1_)),
                                              _mm_and_pd(_mm_cmpge_pd(ly, y0_), _mm_cmplt_pd(ly, y1_)));
            const int mask = _mm_movemask_pd(inside);
            if (mask & 1) f(px, texel(_mm_cvtsd_f64(lx), _mm_cvtsd_f64(ly)));
            if (mask & 2) f(px + 1, texel(_mm_cvtsd_f64(_mm_unpackhi_pd(lx, lx)), _mm_cvtsd_f64(_mm_unpackhi_pd(ly, ly))));
        }
#endif
        for (; px <= px1; ++px) {
            double lx, ly;
            pl_.local_in_row(r, px + 0.5, lx, ly);
            if (lx >= t_.x0 && lx < t_.x1 && ly >= t_.y0 && ly < t_.y1) f(px, texel(lx, ly));
        }
    }

private:
    const std::uint8_t* texel(double lx, double ly) const {
        return t_.rgba + (static_cast<std::size_t>(static_cast<int>(ly)) * static_cast<std::size_t>(t_.width) +
                          static_cast<std::size_t>(static_cast<int>(lx))) * 4;
    }
    const Placement& pl_;
    const TexelRegion& t_;
#if defined(__SSE2__)
    __m128d x_, c_, s_, ixs_, iys_, ox_, oy_, x0_, x1_, y0_, y1_;
#endif
};

inline void gather_row_one_by_one(const Placement& pl, const Placement::Row& r, int px0, int n, const TexelRegion& t,
                                  std::uint8_t* out) {
    if (n <= 0) return;
    std::memset(out, 0, static_cast<std::size_t>(n) * 4);
    RowMapper(pl, t).each(r, px0, px0 + n - 1,
                          [&](int px, const std::uint8_t* texel) { std::memcpy(out + (px - px0) * 4, texel, 4); });
}

#if defined(__SSE2__)
namespace sse2 {
#if !defined(__wasm_simd128__)
// The low 32 bits of each lane of a times w, the same in every lane, with
// SSE2's multiply of the even lanes done twice.
inline __m128i times(__m128i a, __m128i w) {
    const __m128i even = _mm_mul_epu32(a, w), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), w);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif

// avx2::GroupMapper in two pairs of lanes, where AVX2 is missing (and in the
// web build, whose SIMD128 has the same pairs): four centres of a row at a
// time, lane for lane the operations of local_in_row, and a group that falls
// wholly off the region stored clear without a texel read.
class GroupMapper {
public:
    GroupMapper(const Placement& pl, const TexelRegion& t)
        : x_(_mm_set1_pd(pl.x)), c_(_mm_set1_pd(pl.c)), s_(_mm_set1_pd(pl.s)), ixs_(_mm_set1_pd(pl.ixs)),
          iys_(_mm_set1_pd(pl.iys)), ox_(_mm_set1_pd(pl.ox)), oy_(_mm_set1_pd(pl.oy)), x0_(_mm_set1_pd(t.x0)),
          x1_(_mm_set1_pd(t.x1)), y0_(_mm_set1_pd(t.y0)), y1_(_mm_set1_pd(t.y1)), width_(_mm_set1_epi32(t.width)),
          texels_(reinterpret_cast<const int*>(t.rgba)) {}

    // `groups` groups of four centres from px0 + 0.5 on row r: groups * 4
    // texels, clear where the centre is off the region.
    void gather(const Placement::Row& r, int px0, int groups, std::uint8_t* out) const {
        const __m128d sdy = _mm_set1_pd(r.sdy), cdy = _mm_set1_pd(r.cdy);
        // The centres px0 + 0.5 + i, whole and half pixels: every step is exact.
        const double first = px0 + 0.5;
        __m128d lo = _mm_set_pd(first + 1, first), hi = _mm_set_pd(first + 3, first + 2);
        const __m128d four = _mm_set1_pd(4);
        for (int g = 0; g < groups; ++g, lo = _mm_add_pd(lo, four), hi = _mm_add_pd(hi, four))
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + g * 16), texels(sdy, cdy, lo, hi));
    }
    // The four texels under the centres px + 0.5 ... px + 3.5 of the row
    // whose terms sdy and cdy are (broadcast), clear where off the region.
    __m128i texels(__m128d sdy, __m128d cdy, int px) const {
        const double first = px + 0.5;
        return texels(sdy, cdy, _mm_set_pd(first + 1, first), _mm_set_pd(first + 3, first + 2));
    }
    // The same for the centres given, two in each.
    VL_GROUP_INLINE __m128i texels(__m128d sdy, __m128d cdy, __m128d lo, __m128d hi) const {
        __m128d lx0, ly0, lx1, ly1;
        const __m128d in0 = map(lo, sdy, cdy, lx0, ly0), in1 = map(hi, sdy, cdy, lx1, ly1);
#if defined(__wasm_simd128__)
        // Whole numbers of two reals at once (of a real in range, what
        // static_cast<int> gives) and a multiply of four: the texel offsets
        // come out in one vector, with no branch a lane. Lanes off the
        // region read texel 0 instead and come out clear.
        const v128_t lanes = wasm_i32x4_shuffle(in0, in1, 0, 2, 4, 6);
        if (!wasm_v128_any_true(lanes)) return _mm_setzero_si128();
        const v128_t ix = wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(lx0),
                                             wasm_i32x4_trunc_sat_f64x2_zero(lx1), 0, 1, 4, 5);
        const v128_t iy = wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(ly0),
                                             wasm_i32x4_trunc_sat_f64x2_zero(ly1), 0, 1, 4, 5);
        const v128_t at = wasm_v128_and(wasm_i32x4_add(wasm_i32x4_mul(iy, width_), ix), lanes);
        const v128_t got = wasm_i32x4_make(texels_[wasm_i32x4_extract_lane(at, 0)], texels_[wasm_i32x4_extract_lane(at, 1)],
                                           texels_[wasm_i32x4_extract_lane(at, 2)], texels_[wasm_i32x4_extract_lane(at, 3)]);
        return static_cast<__m128i>(wasm_v128_and(got, lanes));
#else
        // The same with SSE2's whole numbers, two reals at once, and its
        // multiply of the even lanes, done twice: no branch a lane.
        const __m128i lanes =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(in0), _mm_castpd_ps(in1), _MM_SHUFFLE(2, 0, 2, 0)));
        if (_mm_movemask_epi8(lanes) == 0) return _mm_setzero_si128();
        const __m128i ix = _mm_unpacklo_epi64(_mm_cvttpd_epi32(lx0), _mm_cvttpd_epi32(lx1));
        const __m128i iy = _mm_unpacklo_epi64(_mm_cvttpd_epi32(ly0), _mm_cvttpd_epi32(ly1));
        alignas(16) std::uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_and_si128(_mm_add_epi32(times(iy, width_), ix), lanes));
        const __m128i got = _mm_set_epi32(texels_[at[3]], texels_[at[2]], texels_[at[1]], texels_[at[0]]);
        return _mm_and_si128(got, lanes);
#endif
    }

    int width() const { return _mm_cvtsi128_si32(width_); }
    const int* texels() const { return texels_; }

private:
    // The centres' points in the frame, and which lie on the region.
    VL_GROUP_INLINE __m128d map(__m128d centre, __m128d sdy, __m128d cdy, __m128d& lx, __m128d& ly) const {
        const __m128d dx = _mm_sub_pd(centre, x_);
        lx = _mm_add_pd(ox_, _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(c_, dx), sdy), ixs_));
        ly = _mm_add_pd(oy_, _mm_mul_pd(_mm_add_pd(_mm_mul_pd(s_, dx), cdy), iys_));
        return _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(lx, x0_), _mm_cmplt_pd(lx, x1_)),
                          _mm_and_pd(_mm_cmpge_pd(ly, y0_), _mm_cmplt_pd(ly, y1_)));
    }
    __m128d x_, c_, s_, ixs_, iys_, ox_, oy_, x0_, x1_, y0_, y1_;
    __m128i width_;
    const int* texels_;
};
}  // namespace sse2
#endif

#if defined(VL_RASTER_AVX2)
namespace avx2 {
// Maps groups of four centres of a row onto a turned frame, lane for lane
// the operations local_in_row does (AVX2 brings no fused multiply-add, so
// nothing is rounded differently); a long row may instead be stepped, which
// picks the same texels (gather_stepped). What depends only on the placement
// is made once.
class GroupMapper {
public:
    // With `step`, gather() steps long rows (see gather_stepped): worth its
    // set-up where a draw gathers long rows, not for groups mapped one by one.
    VL_AVX2 GroupMapper(const Placement& pl, const TexelRegion& t, bool step = false)
        : x_(_mm256_set1_pd(pl.x)), c_(_mm256_set1_pd(pl.c)), s_(_mm256_set1_pd(pl.s)),
          ixs_(_mm256_set1_pd(pl.ixs)), iys_(_mm256_set1_pd(pl.iys)), ox_(_mm256_set1_pd(pl.ox)),
          oy_(_mm256_set1_pd(pl.oy)), x0_(_mm256_set1_pd(t.x0)), x1_(_mm256_set1_pd(t.x1)),
          y0_(_mm256_set1_pd(t.y0)), y1_(_mm256_set1_pd(t.y1)), width_(_mm_set1_epi32(t.width)),
          texels_(reinterpret_cast<const int*>(t.rgba)) {
        if (step) plan_steps(pl, t);
    }

private:
    VL_AVX2 void plan_steps(const Placement& pl, const TexelRegion& t) {
        steps_ = false;
        const double a = std::max(std::abs(kStepLeft - pl.x), std::abs(kStepRight - pl.x));
        const double dy = std::max(std::abs(kStepTop - pl.y), std::abs(kStepBottom - pl.y));
        FixedPoint f;
        if (!f.plan(pl, t, a, dy)) return;
        const int q = f.q;
        one_ = f.one, max_sdy_ = f.max_sdy, max_cdy_ = f.max_cdy;
        const double kx = pl.c * pl.ixs * 8 * one_, ky = pl.s * pl.iys * 8 * one_;
        constexpr int kSteps = (kStepRight - kStepLeft) / 8;
        const double ex = FixedPoint::e_of(1 + 2 * f.bx * one_ + kSteps * (1 + 2 * std::abs(kx) * 0x1p-53));
        const double ey = FixedPoint::e_of(1 + 2 * f.by * one_ + kSteps * (1 + 2 * std::abs(ky) * 0x1p-53));
        if (!(ex < one_ / 4 && ey < one_ / 4)) return;
        step_x_ = _mm256_set1_epi32(static_cast<int>(std::nearbyint(kx)));
        step_y_ = _mm256_set1_epi32(static_cast<int>(std::nearbyint(ky)));
        e_x_ = _mm256_set1_epi32(static_cast<int>(ex)), e_y_ = _mm256_set1_epi32(static_cast<int>(ey));
        fraction_ = _mm256_set1_epi32(static_cast<int>(one_) - 1);
        edge_x0_ = _mm256_set1_epi32((static_cast<int>(t.x0) << q) - 1), edge_x1_ = _mm256_set1_epi32(static_cast<int>(t.x1) << q);
        edge_y0_ = _mm256_set1_epi32((static_cast<int>(t.y0) << q) - 1), edge_y1_ = _mm256_set1_epi32(static_cast<int>(t.y1) << q);
        shift_ = _mm_cvtsi32_si128(q);
        width8_ = _mm256_set1_epi32(t.width);
        alike_ = t.alike && t.width >= 16 ? reinterpret_cast<const int*>(t.alike) : nullptr;
        window_last_ = t.width - 16;
        column_x0_ = _mm256_set1_epi32(static_cast<int>(t.x0)), column_x1_ = _mm256_set1_epi32(static_cast<int>(t.x1) - 1);
        steps_ = true;
    }

public:
    // `groups` groups of four centres from px0 + 0.5 on row r: groups * 4
    // texels, clear where the centre is off the region.
    VL_AVX2 VL_GROUP_INLINE void gather(const Placement::Row& r, int px0, int groups, std::uint8_t* out) const {
        const __m256d sdy = _mm256_set1_pd(r.sdy), cdy = _mm256_set1_pd(r.cdy);
        if (steps_ && groups >= kStepMinGroups) {
            const int stepped = gather_stepped(r, sdy, cdy, px0, groups / 2, out);
            gather_exactly(sdy, cdy, px0 + 4 * stepped, groups - stepped, out + stepped * 16);
            return;
        }
        gather_exactly(sdy, cdy, px0, groups, out);
    }
    // The same, each group mapped as texels() maps it.
    VL_AVX2 VL_GROUP_INLINE void gather_exactly(__m256d sdy, __m256d cdy, int px0, int groups, std::uint8_t* out) const {
        // The centres px0 + 0.5 + i, whole and half pixels: every step is exact.
        const double first = px0 + 0.5;
        __m256d centre = _mm256_set_pd(first + 3, first + 2, first + 1, first);
        const __m256d four = _mm256_set1_pd(4);
        for (int g = 0; g < groups; ++g, centre = _mm256_add_pd(centre, four))
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + g * 16), texels(sdy, cdy, centre));
    }
    // The four texels under the centres px + 0.5 ... px + 3.5 of the row
    // whose terms sdy and cdy are (broadcast), clear where off the region.
    VL_AVX2 __m128i texels(__m256d sdy, __m256d cdy, int px) const {
        const double first = px + 0.5;
        return texels(sdy, cdy, _mm256_set_pd(first + 3, first + 2, first + 1, first));
    }
    // The same for the four centres given.
    VL_AVX2 VL_GROUP_INLINE __m128i texels(__m256d sdy, __m256d cdy, __m256d centre) const {
        __m256d lx, ly;
        map(centre, sdy, cdy, lx, ly);
        const __m256d inside =
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(lx, x0_, _CMP_GE_OQ), _mm256_cmp_pd(lx, x1_, _CMP_LT_OQ)),
                          _mm256_and_pd(_mm256_cmp_pd(ly, y0_, _CMP_GE_OQ), _mm256_cmp_pd(ly, y1_, _CMP_LT_OQ)));
        if (_mm256_movemask_pd(inside) == 0) return _mm_setzero_si128();
        // The comparisons' 64-bit lane masks narrowed to 32 bits.
        const __m128i lanes = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(inside), _mm256_set_epi32(7, 5, 3, 1, 6, 4, 2, 0)));
        // Lanes outside hold whatever the conversion gives: they read
        // texel 0 instead, and come out clear. Four loads beat a gather.
        const __m128i ix = _mm256_cvttpd_epi32(lx), iy = _mm256_cvttpd_epi32(ly);
        alignas(16) std::uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_and_si128(_mm_add_epi32(_mm_mullo_epi32(iy, width_), ix), lanes));
        const __m128i got = _mm_set_epi32(texels_[at[3]], texels_[at[2]], texels_[at[1]], texels_[at[0]]);
        return _mm_and_si128(got, lanes);
    }

    // Rows of at least this many groups are stepped; shorter ones do not
    // repay the set-up.
    static constexpr int kStepMinGroups = 8;

    VL_AVX2 int width() const { return _mm_cvtsi128_si32(width_); }
    const int* texels() const { return texels_; }

private:
    // Stepped rows lie within these columns (the picture's and a margin).
    static constexpr int kStepLeft = -64, kStepRight = 704;
    // And rows from kStepTop to kStepBottom (centres a half below).
    static constexpr int kStepTop = -64, kStepBottom = 544;

    // Long rows are mapped eight centres at a time without local_in_row's
    // four roundings per lane: each coordinate is stepped in 32-bit fixed
    // point from the exact values of the row's first eight centres, and
    // any group of eight where that could pick another texel than
    // local_in_row, or fall on the other side of a region edge, is mapped
    // exactly instead.
    //
    // Why the texels are the same. Write u = 2^-53 and, for one coordinate
    // (lx; ly is alike with s, cdy, iys, oy), f(p) = ox + (c (p - x) - sdy) ixs
    // in real numbers, an affine function of the centre p of slope k = c ixs.
    // local_in_row rounds p - x, c dx, ux - sdy, ux ixs and ox + ..., each
    // by at most u of its result, so with A >= |p - x| and S >= |sdy|
    //     |lx - f(p)| <= u (|ox| + 2 P + |ixs| (W + 2 |c| A)) (1 + u)^4
    //     with W = (|c| A + S) (1 + u)^3 >= |ux| and P = W |ixs| (1 + u),
    // which B = 2^-52 (|ox| + 5 |ixs| (|c| A + S)) bounds with room to spare
    // (for the (1 + u) factors and B's own rounding); |lx| <= |ox| + P + B
    // too. In fixed point with q fraction bits, lane i starts at
    // L = lx(i) 2^q converted (off by at most 1, whatever the rounding mode)
    // and steps by D = round(fl(c ixs) 8 2^q), off from 8 k 2^q by at most
    // 1 + 8 |k| 2^q 2u. After g steps, against X = lx 2^q of the centre it
    // stands for,
    //     |L - X| <= 1 + 2 B 2^q + g (1 + 16 |k| 2^q u) <= e,
    // e taken whole and rounded up (e_of). Every region edge is a whole
    // number, and the texel is the whole part: both are the same for X as
    // for L wherever no multiple of 2^q lies in (L - e, L + e], that is
    // where ((L + e) mod 2^q) >= 2e. The values stay in 32 bits: q is
    // chosen so that every |X| and each edge, times 2^q, stays below 2^28,
    // and e below 2^(q - 2).
    //
    // The bounds hold for centres in [kStepLeft, kStepRight] (A) and rows
    // whose |sdy| and |cdy| are within those of rows from kStepTop to
    // kStepBottom (S); other rows, and draws where the fixed point would not
    // fit (huge coordinates, tiny scales), are mapped exactly.
    //
    // The first 8 * pairs texels of the row so; how many groups of four it
    // wrote (none where the row is not one to step).
    VL_AVX2 __attribute__((noinline)) int gather_stepped(const Placement::Row& r, __m256d sdy, __m256d cdy, int px0, int pairs,
                               std::uint8_t* out) const {
        if (!(px0 >= kStepLeft && px0 + 8 * pairs <= kStepRight && std::abs(r.sdy) <= max_sdy_ &&
              std::abs(r.cdy) <= max_cdy_))
            return 0;
        // The first eight centres, mapped exactly.
        const double first = px0 + 0.5;
        const __m256d scale = _mm256_set1_pd(one_);
        const __m256d c0 = _mm256_set_pd(first + 3, first + 2, first + 1, first), c1 = _mm256_add_pd(c0, _mm256_set1_pd(4));
        __m256d lx0, ly0, lx1, ly1;
        map(c0, sdy, cdy, lx0, ly0);
        map(c1, sdy, cdy, lx1, ly1);
        __m256i lx = _mm256_setr_m128i(_mm256_cvtpd_epi32(_mm256_mul_pd(lx0, scale)), _mm256_cvtpd_epi32(_mm256_mul_pd(lx1, scale)));
        __m256i ly = _mm256_setr_m128i(_mm256_cvtpd_epi32(_mm256_mul_pd(ly0, scale)), _mm256_cvtpd_epi32(_mm256_mul_pd(ly1, scale)));
        const __m256i two_e_x = _mm256_add_epi32(e_x_, e_x_), two_e_y = _mm256_add_epi32(e_y_, e_y_);
        for (int g = 0; g < pairs; ++g, out += 32, lx = _mm256_add_epi32(lx, step_x_), ly = _mm256_add_epi32(ly, step_y_)) {
            const __m256i near =
                _mm256_or_si256(_mm256_cmpgt_epi32(two_e_x, _mm256_and_si256(_mm256_add_epi32(lx, e_x_), fraction_)),
                                _mm256_cmpgt_epi32(two_e_y, _mm256_and_si256(_mm256_add_epi32(ly, e_y_), fraction_)));
            if (!_mm256_testz_si256(near, near)) {
                const int px = px0 + 8 * g;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), texels(sdy, cdy, px));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), texels(sdy, cdy, px + 4));
                continue;
            }
            const __m256i inside =
                _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(lx, edge_x0_), _mm256_cmpgt_epi32(edge_x1_, lx)),
                                 _mm256_and_si256(_mm256_cmpgt_epi32(ly, edge_y0_), _mm256_cmpgt_epi32(edge_y1_, ly)));
            if (_mm256_testz_si256(inside, inside)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
                continue;
            }
            if (alike_) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_and_si256(alike_texels(lx), inside));
                continue;
            }
            // Lanes outside read texel 0 and come out clear.
            alignas(32) std::uint32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                               _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sra_epi32(ly, shift_), width8_),
                                                                 _mm256_sra_epi32(lx, shift_)),
                                                inside));
            const __m256i got = _mm256_setr_epi32(texels_[at[0]], texels_[at[1]], texels_[at[2]], texels_[at[3]],
                                                  texels_[at[4]], texels_[at[5]], texels_[at[6]], texels_[at[7]]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_and_si256(got, inside));
        }
        return 2 * pairs;
    }
    // The texels of eight stepped lanes of a frame whose rows are all alike,
    // by their columns alone (lx in fixed point). The lanes' columns are in
    // lane order, rising or falling (the mapping is monotonic along a row,
    // and so is its stepping), so the end lanes bound them; they are held to
    // the region, so lanes off it (which the caller clears) read in the row
    // too. Where they span 16 columns at most, as a beam's do at any width
    // above half its own, they are picked from two windows of eight texels by
    // lane permutes rather than read one by one.
    VL_AVX2 VL_GROUP_INLINE __m256i alike_texels(__m256i lx) const {
        const __m256i ix = _mm256_min_epi32(_mm256_max_epi32(_mm256_sra_epi32(lx, shift_), column_x0_), column_x1_);
        const int first = _mm256_cvtsi256_si32(ix), last = _mm256_extract_epi32(ix, 7);
        const int from = std::min({first, last, window_last_}), right = std::max(first, last);
        if (right - from < 16) {
            const __m256i at = _mm256_sub_epi32(ix, _mm256_set1_epi32(from));
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alike_ + from));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alike_ + from + 8));
            return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at), _mm256_permutevar8x32_epi32(high, at),
                                      _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
        }
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), ix);
        return _mm256_setr_epi32(alike_[at[0]], alike_[at[1]], alike_[at[2]], alike_[at[3]], alike_[at[4]], alike_[at[5]],
                                 alike_[at[6]], alike_[at[7]]);
    }
    // local_in_row for four centres, lane for lane.
    VL_AVX2 VL_GROUP_INLINE void map(__m256d centre, __m256d sdy, __m256d cdy, __m256d& lx, __m256d& ly) const {
        const __m256d dx = _mm256_sub_pd(centre, x_);
        lx = _mm256_add_pd(ox_, _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(c_, dx), sdy), ixs_));
        ly = _mm256_add_pd(oy_, _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(s_, dx), cdy), iys_));
    }

    __m256d x_, c_, s_, ixs_, iys_, ox_, oy_, x0_, x1_, y0_, y1_;
    __m128i width_;
    const int* texels_;
    // The stepping's plan.
    bool steps_ = false;
    double max_sdy_, max_cdy_, one_;
    __m256i step_x_, step_y_, e_x_, e_y_, fraction_, edge_x0_, edge_x1_, edge_y0_, edge_y1_, width8_;
    __m128i shift_;
    // Rows alike (alike_texels): the one row, the last column its windows
    // may start from, and the region's first and last columns.
    const int* alike_ = nullptr;
    int window_last_ = 0;
    __m256i column_x0_, column_x1_;
};

VL_AVX2 inline void gather_groups(const Placement& pl, const Placement::Row& r, int px0, int groups,
                                  const TexelRegion& t, std::uint8_t* out) {
    GroupMapper(pl, t, true).gather(r, px0, groups, out);
}

VL_AVX2 inline void gather_row(const Placement& pl, const Placement::Row& r, int px0, int n, const TexelRegion& t,
                               std::uint8_t* out) {
    gather_groups(pl, r, px0, (n + 3) / 4, t, out);
}
}  // namespace avx2
#endif

// The row's n texels into `out`, which has room for n rounded up to four:
// the last group is mapped whole, its texels past n those of the centres
// that follow.
inline void gather_row(const Placement& pl, const Placement::Row& r, int px0, int n, const TexelRegion& t,
                       std::uint8_t* out);

// Writes one colour (r, g, b, a) over the n pixels at d.
template <Blend M>
inline void fill_span(std::uint8_t* d, int n, int r, int g, int b, int a, unsigned writes, bool alpha_test) {
    int i = 0;
#if defined(__SSE2__)
    const std::uint32_t px = static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
                             static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
#if defined(VL_RASTER_AVX2)
    if (n >= 8 && avx2::available()) i = avx2::fill_groups<M>(d, n, px, writes, alpha_test);
#endif
    if (n - i >= 4) {
        const __m128i sv = _mm_set1_epi32(static_cast<int>(px));
        const __m128i keep = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
        for (; i + 4 <= n; i += 4) {
            __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
            _mm_storeu_si128(dp, sse2::blend4<M, false>(sv, _mm_loadu_si128(dp), sv, keep, alpha_test));
        }
    }
#endif
    for (; i < n; ++i) put<M>(d + i * 4, r, g, b, a, writes, alpha_test);
}

#if defined(VL_RASTER_AVX2)
namespace avx2 {
VL_AVX2 inline void store_sixteens(std::uint8_t* d, std::size_t n, std::uint32_t px) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(px));
    for (std::size_t i = 0; i < n; i += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4 + 32), v);
    }
}
}  // namespace avx2
#endif

// One pixel stored over all of the n pixels at d, n a multiple of 16 (what
// a clear by tiles stores): whole vectors only, with no ends to mask, which
// on short runs cost more than the stores.
inline void store_sixteens(std::uint8_t* d, std::size_t n, std::uint32_t px) {
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) {
        avx2::store_sixteens(d, n, px);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(px));
    for (std::size_t i = 0; i < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), v);
#else
    for (std::size_t i = 0; i < n; ++i) std::memcpy(d + i * 4, &px, 4);
#endif
}

// Stores one colour into the written channels of the n pixels at d, whatever
// they held (blending off, or an opaque source).
inline void store_span(std::uint8_t* d, int n, int r, int g, int b, int a, unsigned writes) {
    const std::uint8_t v[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        std::uint32_t px;
        std::memcpy(&px, v, 4);
#if defined(VL_RASTER_AVX2)
        if (n >= 8 && avx2::available()) i = avx2::store_groups(d, n, px, writes);
#endif
        const __m128i sv = _mm_set1_epi32(static_cast<int>(px));
        const __m128i keep = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
        for (; i + 4 <= n; i += 4) {
            __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
            _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(dp)), _mm_andnot_si128(keep, sv)));
        }
    }
#endif
    std::uint8_t* const end = d + static_cast<std::ptrdiff_t>(n) * 4;
    if (writes == 0xF) {
        for (std::uint8_t* p = d + static_cast<std::ptrdiff_t>(i) * 4; p < end; p += 4) std::memcpy(p, v, 4);
        return;
    }
    for (std::uint8_t* p = d + static_cast<std::ptrdiff_t>(i) * 4; p < end; p += 4)
        for (int ch = 0; ch < 4; ++ch)
            if (writes & (1u << ch)) p[ch] = v[ch];
}

// Copies n pixels from s to d with their alpha made 255; d may be s (in
// place).
inline void copy_opaque(std::uint8_t* d, const std::uint8_t* s, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (n >= 8 && avx2::available()) i = avx2::copy_opaque_groups<false>(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4)), opaque));
#endif
    for (; i < n; ++i) {
        std::memmove(d + i * 4, s + i * 4, 3);
        d[i * 4 + 3] = 255;
    }
}

// Makes the n pixels at d opaque in place, their alpha bytes written to
// `alpha` first.
inline void split_alpha(std::uint8_t* d, std::uint8_t* alpha, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (n >= 16 && avx2::available()) {
        for (const int start = avx2::aligned_start(d, n); i < start; ++i) alpha[i] = d[i * 4 + 3], d[i * 4 + 3] = 255;
        i += avx2::split_alpha_groups(d + i * 4, alpha + i, n - i);
    }
#endif
#if defined(__SSE2__)
    i += sse2::split_alpha_groups(d + i * 4, alpha + i, n - i);
#endif
    for (; i < n; ++i) alpha[i] = d[i * 4 + 3], d[i * 4 + 3] = 255;
}

// The n pixels at d: the colour of those at s, and the alpha bytes at
// `alpha` (what split_alpha took out). d may be s.
inline void merge_alpha(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* alpha, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (n >= 8 && avx2::available()) i = avx2::merge_alpha_groups(d, s, alpha, n);
#endif
#if defined(__SSE2__)
    i += sse2::merge_alpha_groups(d + i * 4, s + i * 4, alpha + i, n - i);
#endif
    for (; i < n; ++i) {
        std::memmove(d + i * 4, s + i * 4, 3);
        d[i * 4 + 3] = alpha[i];
    }
}

// Copies n pixels ending at s (s[0], s[-1], ... s[-(n - 1)], pixels walking
// left) to d walking right, with their alpha made 255: a row seen mirrored.
inline void copy_opaque_reversed(std::uint8_t* d, const std::uint8_t* s, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    if (n >= 8 && avx2::available()) i = avx2::copy_opaque_groups<true>(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - (i + 3) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4),
                         _mm_or_si128(_mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)), opaque));
    }
#endif
    for (; i < n; ++i) {
        std::memcpy(d + i * 4, s - i * 4, 3);
        d[i * 4 + 3] = 255;
    }
}

// Turns the n pixels at p end for end in place: the first becomes the last.
inline void reverse_pixels(std::uint8_t* p, int n) {
    int i = 0;  // pixels done at each end
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) i = avx2::reverse_groups(p, n);
#endif
#if defined(__SSE2__)
    for (; 2 * i + 8 <= n; i += 4) {
        __m128i* const a = reinterpret_cast<__m128i*>(p + i * 4);
        __m128i* const b = reinterpret_cast<__m128i*>(p + (n - i - 4) * 4);
        const __m128i va = _mm_loadu_si128(a), vb = _mm_loadu_si128(b);
        _mm_storeu_si128(a, _mm_shuffle_epi32(vb, _MM_SHUFFLE(0, 1, 2, 3)));
        _mm_storeu_si128(b, _mm_shuffle_epi32(va, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; 2 * i + 1 < n; ++i) {
        std::uint8_t t[4];
        std::memcpy(t, p + i * 4, 4);
        std::memcpy(p + i * 4, p + (n - 1 - i) * 4, 4);
        std::memcpy(p + (n - 1 - i) * 4, t, 4);
    }
}

inline void gather_row(const Placement& pl, const Placement::Row& r, int px0, int n, const TexelRegion& t,
                       std::uint8_t* out) {
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) {
        avx2::gather_row(pl, r, px0, n, t, out);
        return;
    }
#endif
#if defined(__SSE2__)
    sse2::GroupMapper(pl, t).gather(r, px0, (n + 3) / 4, out);
#else
    gather_row_one_by_one(pl, r, px0, n, t, out);
#endif
}

// A row of a turned image: its pixels [px0, px0 + n) of row py.
struct TurnedRow {
    int py, px0, n;
};

// The pixels a draw's rows lie within: columns x0 to x1, rows y0 to y1.
struct RowBox {
    int x0, x1, y0, y1;
};

constexpr int kPictureWidth = 640;  // pixels in a row of the picture

#if defined(VL_RASTER_AVX2)
namespace avx2 {
constexpr int kStepWorthPixels = 64;  // in rows long enough to step, for a draw to plan the steps

// Each row gathered and written as blend_span writes it, with what the
// blend works with made once for all of them.
template <Blend M, bool Shaded>
VL_AVX2 void blend_gathered_rows(std::uint8_t* picture, const Placement& pl, const GroupMapper& mapper,
                                 const TurnedRow* rows, int count, const Shade& sh, unsigned writes, bool alpha_test) {
    const GroupBlend<M, Shaded> blend(sh, writes, alpha_test);
    alignas(16) std::uint8_t gathered[kPictureWidth * 4];  // a row, rounded up to four pixels
    for (int k = 0; k < count; ++k) {
        const TurnedRow& row = rows[k];
        if (row.n <= 0) continue;
        mapper.gather(pl.row(row.py + 0.5), row.px0, (row.n + 3) / 4, gathered);
        blend.span(picture + (static_cast<std::size_t>(row.py) * kPictureWidth + static_cast<std::size_t>(row.px0)) * 4,
                   gathered, row.n);
    }
}

template <Blend M>
VL_AVX2 void blend_long_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t, const TurnedRow* rows,
                             int count, const Shade& sh, unsigned writes, bool alpha_test) {
    if (count == 0) return;
    // Stepping pays for its plan over a few long rows, not one or two
    // barely long enough.
    int steppable = 0;
    for (int k = 0; k < count && steppable < kStepWorthPixels; ++k)
        if (rows[k].n >= 4 * GroupMapper::kStepMinGroups) steppable += rows[k].n;
    const GroupMapper mapper(pl, t, steppable >= kStepWorthPixels);
    if (sh.identity()) blend_gathered_rows<M, false>(picture, pl, mapper, rows, count, sh, writes, alpha_test);
    else blend_gathered_rows<M, true>(picture, pl, mapper, rows, count, sh, writes, alpha_test);
}
}  // namespace avx2
#endif

// Writes rows of a turned image, each gathered as gather_row gathers it and
// written as one span: the mapping is made once for all of them. `picture`
// is a whole 640 x 480 picture.
template <Blend M>
inline void blend_long_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t, const TurnedRow* rows,
                            int count, const Shade& sh, unsigned writes, bool alpha_test) {
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) {
        avx2::blend_long_rows<M>(picture, pl, t, rows, count, sh, writes, alpha_test);
        return;
    }
#endif
    alignas(16) std::uint8_t gathered[kPictureWidth * 4];
#if defined(__SSE2__)
    const sse2::GroupMapper mapper(pl, t);
#endif
    for (int k = 0; k < count; ++k) {
        const TurnedRow& row = rows[k];
#if defined(__SSE2__)
        mapper.gather(pl.row(row.py + 0.5), row.px0, (row.n + 3) / 4, gathered);
#else
        gather_row_one_by_one(pl, pl.row(row.py + 0.5), row.px0, row.n, t, gathered);
#endif
        blend_span<M>(picture + (static_cast<std::size_t>(row.py) * kPictureWidth + static_cast<std::size_t>(row.px0)) * 4,
                      gathered, row.n, sh, writes, alpha_test);
    }
}

// Short rows are written in groups of four neighbouring pixels, without a
// list of where each pixel lies: a group's texels are mapped as gather_row
// maps them, in registers, and blended over the four pixels from where it
// starts. Its lanes past the row's end take clear texels, which give back the
// destination under every such blend: they are loaded and stored back as they
// were, within the picture's row; a group that would reach past the row's
// right end goes through a copy instead.
//
// Where a draw has enough short rows, their texel coordinates are stepped
// from group to group and row to row, not mapped afresh. The rows lie in a
// small box of pixels (RowBox), columns rx to rx1 and rows ry to ry1. In the fixed
// point of FixedPoint each coordinate is mapped exactly, once, for eight
// centres of the box's top row, (rx + i + 0.5, ry + 0.5), and lane i of the
// group at pixel (p, py) starts from there:
//     L = L0(i) + (p - rx) D + (py - ry) R,
// D and R the fixed-point steps along a row and down the picture.
//
// Why the texels are the same. The argument at gather_stepped holds with
// f(p, py) = ox + (c (p - x) - s (py - y)) ixs, the real affine function of
// both, in place of the row's: its sdy = fl(s fl(py - y)) is off s (py - y)
// by at most 2 u S (1 + u), which ixs carries into lx as at most
// 2 u |ixs| S (1 + u), well inside the room B leaves (B is twice the bound
// it covers, which holds 5 u |ixs| S). So |lx - f| <= B for
// every centre of the box, A and S taken over the box (the lanes' eight
// starts included). D is off 2^q c ixs, and R off -2^q s ixs, by at most
// 1 + 2 |k| 2^q u each (k the slope), so after dp = p - rx and dr = py - ry
//     |L - X| <= 1 + 2 B 2^q + dp (1 + 2 |kd| 2^q u) + dr (1 + 2 |kr| 2^q u) <= e
// with dp and dr at most the box's width and height, and as there, wherever
// ((L + e) mod 2^q) >= 2e the texel and the region's edges are the exact
// mapping's; a group with a lane nearer is mapped exactly instead. As no
// multiple of 2^q lies in (L - e, L + e] then, L + e has the same whole part
// and the same side of each edge as L: the lanes hold L + e throughout.
struct ShortRowSteps {
    static constexpr int kWorthRows = 8;  // fewer short rows do not repay the plan

    // For `count` rows within the box.
    bool plan(const Placement& pl, const TexelRegion& t, int count, const RowBox& box) {
        if (count < kWorthRows) return false;
        rx = box.x0, ry = box.y0;
        const int rx1 = box.x1, ry1 = box.y1;
        const double a = std::max(std::abs(rx + 0.5 - pl.x), std::abs(std::max(rx1, rx + 7) + 0.5 - pl.x)) * (1 + 0x1p-40);
        const double dy = std::max(std::abs(ry + 0.5 - pl.y), std::abs(ry1 + 0.5 - pl.y)) * (1 + 0x1p-40);
        FixedPoint f;
        if (!f.plan(pl, t, a, dy)) return false;
        const double kdx = pl.c * pl.ixs * f.one, krx = -(pl.s * pl.ixs) * f.one;
        const double kdy = pl.s * pl.iys * f.one, kry = pl.c * pl.iys * f.one;
        const int dp = rx1 - rx, dr = ry1 - ry;
        const double ex = FixedPoint::e_of(1 + 2 * f.bx * f.one + dp * (1 + 2 * std::abs(kdx) * 0x1p-53) +
                                           dr * (1 + 2 * std::abs(krx) * 0x1p-53));
        const double ey = FixedPoint::e_of(1 + 2 * f.by * f.one + dp * (1 + 2 * std::abs(kdy) * 0x1p-53) +
                                           dr * (1 + 2 * std::abs(kry) * 0x1p-53));
        if (!(ex < f.one / 4 && ey < f.one / 4)) return false;
        // The steps to any group of the box in int, well inside its range.
        if (!(std::abs(kdx) * dp + std::abs(krx) * dr < 0x1p29 && std::abs(kdy) * dp + std::abs(kry) * dr < 0x1p29))
            return false;
        // Conversions by truncation: each off by less than 1.
        along_x = static_cast<std::int32_t>(kdx), down_x = static_cast<std::int32_t>(krx);
        along_y = static_cast<std::int32_t>(kdy), down_y = static_cast<std::int32_t>(kry);
        e_x = static_cast<std::int32_t>(ex), e_y = static_cast<std::int32_t>(ey);
        // The starts less the steps from (0, 0) to (rx, ry), in arithmetic
        // modulo 2^32: the steps from (0, 0) to a group, added in the same
        // arithmetic, give the lanes' values, which fit.
        const std::uint32_t from_origin_x = wrap(rx) * wrap(along_x) + wrap(ry) * wrap(down_x);
        const std::uint32_t from_origin_y = wrap(rx) * wrap(along_y) + wrap(ry) * wrap(down_y);
        const Placement::Row top = pl.row(ry + 0.5);
        for (int i = 0; i < 8; ++i) {
            double lx, ly;
            pl.local_in_row(top, rx + i + 0.5, lx, ly);
            start_x[i] = static_cast<std::int32_t>(wrap(static_cast<std::int32_t>(lx * f.one) + e_x) - from_origin_x);
            start_y[i] = static_cast<std::int32_t>(wrap(static_cast<std::int32_t>(ly * f.one) + e_y) - from_origin_y);
        }
        q = f.q;
        fraction = static_cast<std::int32_t>(f.one) - 1;
        edge_x0 = (static_cast<std::int32_t>(t.x0) << q) - 1, edge_x1 = static_cast<std::int32_t>(t.x1) << q;
        edge_y0 = (static_cast<std::int32_t>(t.y0) << q) - 1, edge_y1 = static_cast<std::int32_t>(t.y1) << q;
        return true;
    }
    // What every lane of the group at (px, py) adds to its start.
    std::int32_t to_x(int px, int py) const { return static_cast<std::int32_t>(wrap(px) * wrap(along_x) + wrap(py) * wrap(down_x)); }
    std::int32_t to_y(int px, int py) const { return static_cast<std::int32_t>(wrap(px) * wrap(along_y) + wrap(py) * wrap(down_y)); }
    static std::uint32_t wrap(std::int32_t v) { return static_cast<std::uint32_t>(v); }

    // All set by a plan that succeeds; none before (ShortRowSteps{} zeroes
    // them): a draw that plans its steps and then takes them does not clear
    // them first, which had cost a rain streak 2% of its time.
    int rx, ry, q;
    std::int32_t along_x, along_y, down_x, down_y, e_x, e_y, fraction;
    std::int32_t edge_x0, edge_x1, edge_y0, edge_y1;
    alignas(32) std::int32_t start_x[8], start_y[8];  // L0 + e of each lane, less the steps to (rx, ry)
};

#if defined(__SSE2__)
namespace sse2 {
// All ones in the first m (1 to 4) 32-bit lanes.
inline __m128i first_lanes(int m) {
    alignas(16) static constexpr std::int32_t kLanes[5][4] = {
        {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes[m]));
}

// The m pixels at d (1 to 4, at the end of the picture's row) blended with
// the first m of the group sv, through a copy.
template <Blend M, bool Shaded>
inline void blend_group_through_copy(std::uint8_t* d, __m128i sv, int m, __m128i shade, __m128i keep,
                                     bool alpha_test) {
    alignas(16) std::uint8_t td[16] = {};
    std::memcpy(td, d, static_cast<std::size_t>(m) * 4);
    const __m128i out = blend4<M, Shaded>(sv, _mm_load_si128(reinterpret_cast<const __m128i*>(td)), shade, keep, alpha_test);
    _mm_store_si128(reinterpret_cast<__m128i*>(td), out);
    std::memcpy(d, td, static_cast<std::size_t>(m) * 4);
}

// Whether any bit of v is set.
inline bool any_set(__m128i v) {
#if defined(__wasm_simd128__)
    return wasm_v128_any_true(v);
#else
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
#endif
}

// The short rows' groups of four with their coordinates stepped
// (ShortRowSteps), and mapped exactly where a lane lies near a texel's edge.
class SteppedGroups {
public:
    SteppedGroups(const Placement& pl, const ShortRowSteps& steps, const GroupMapper& exact)
        : pl_(pl), steps_(steps), exact_(exact),
          start_x_(_mm_load_si128(reinterpret_cast<const __m128i*>(steps.start_x))),
          start_y_(_mm_load_si128(reinterpret_cast<const __m128i*>(steps.start_y))),
          two_e_x_(_mm_set1_epi32(2 * steps.e_x)), two_e_y_(_mm_set1_epi32(2 * steps.e_y)),
          fraction_(_mm_set1_epi32(steps.fraction)), edge_x0_(_mm_set1_epi32(steps.edge_x0)),
          edge_x1_(_mm_set1_epi32(steps.edge_x1)), edge_y0_(_mm_set1_epi32(steps.edge_y0)),
          edge_y1_(_mm_set1_epi32(steps.edge_y1)), shift_(_mm_cvtsi32_si128(steps.q)),
          width_(_mm_set1_epi32(exact.width())), texels_(exact.texels()) {}

    // The texels under the centres px + 0.5 ... px + 3.5 of row py, in the
    // lanes set in `lanes` (the others clear).
    VL_GROUP_INLINE __m128i texels(int py, int px, __m128i lanes) const {
        const __m128i lx = _mm_add_epi32(start_x_, _mm_set1_epi32(steps_.to_x(px, py)));
        const __m128i ly = _mm_add_epi32(start_y_, _mm_set1_epi32(steps_.to_y(px, py)));
        const __m128i near = _mm_or_si128(_mm_cmpgt_epi32(two_e_x_, _mm_and_si128(lx, fraction_)),
                                          _mm_cmpgt_epi32(two_e_y_, _mm_and_si128(ly, fraction_)));
        if (any_set(_mm_and_si128(near, lanes))) {
            const Placement::Row r = pl_.row(py + 0.5);
            return _mm_and_si128(exact_.texels(_mm_set1_pd(r.sdy), _mm_set1_pd(r.cdy), px), lanes);
        }
        const __m128i inside =
            _mm_and_si128(_mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(lx, edge_x0_), _mm_cmpgt_epi32(edge_x1_, lx)),
                                        _mm_and_si128(_mm_cmpgt_epi32(ly, edge_y0_), _mm_cmpgt_epi32(edge_y1_, ly))),
                          lanes);
#if defined(__wasm_simd128__)
        const v128_t at = wasm_v128_and(
            wasm_i32x4_add(wasm_i32x4_mul(wasm_i32x4_shr(ly, steps_.q), width_), wasm_i32x4_shr(lx, steps_.q)), inside);
        const v128_t got = wasm_i32x4_make(texels_[wasm_i32x4_extract_lane(at, 0)], texels_[wasm_i32x4_extract_lane(at, 1)],
                                           texels_[wasm_i32x4_extract_lane(at, 2)], texels_[wasm_i32x4_extract_lane(at, 3)]);
        return static_cast<__m128i>(wasm_v128_and(got, inside));
#else
        alignas(16) std::uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_and_si128(_mm_add_epi32(times(_mm_sra_epi32(ly, shift_), width_), _mm_sra_epi32(lx, shift_)), inside));
        const __m128i got = _mm_set_epi32(texels_[at[3]], texels_[at[2]], texels_[at[1]], texels_[at[0]]);
        return _mm_and_si128(got, inside);
#endif
    }

private:
    const Placement& pl_;
    const ShortRowSteps& steps_;
    const GroupMapper& exact_;
    __m128i start_x_, start_y_, two_e_x_, two_e_y_, fraction_, edge_x0_, edge_x1_, edge_y0_, edge_y1_, shift_, width_;
    const int* texels_;
};

template <Blend M, bool Shaded>
inline void blend_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t, const TurnedRow* rows,
                             int count, const RowBox& box, const Shade& sh, unsigned writes, bool alpha_test) {
    const GroupMapper mapper(pl, t);
    ShortRowSteps plan{};  // read whether or not it is taken
    const bool stepped = plan.plan(pl, t, count, box);
    const SteppedGroups steps(pl, plan, mapper);
    const __m128i shade = shade_lanes(sh);
    const __m128i unwritten = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    for (int k = 0; k < count; ++k) {
        const TurnedRow& row = rows[k];
        __m128d sdy = _mm_setzero_pd(), cdy = sdy;
        if (!stepped) {
            const Placement::Row r = pl.row(row.py + 0.5);
            sdy = _mm_set1_pd(r.sdy), cdy = _mm_set1_pd(r.cdy);
        }
        std::uint8_t* d = picture + (static_cast<std::size_t>(row.py) * kPictureWidth + static_cast<std::size_t>(row.px0)) * 4;
        for (int i = 0; i < row.n; i += 4, d += 16) {
            const int m = std::min(4, row.n - i);
            const __m128i sv = stepped ? steps.texels(row.py, row.px0 + i, first_lanes(m))
                                       : _mm_and_si128(mapper.texels(sdy, cdy, row.px0 + i), first_lanes(m));
            // Only blends that pass clear texels over come here.
            if (_mm_movemask_epi8(zero_alpha(sv)) == 0xFFFF) continue;
            if (row.px0 + i + 4 > kPictureWidth) {
                blend_group_through_copy<M, Shaded>(d, sv, m, shade, unwritten, alpha_test);
                continue;
            }
            __m128i* const dp = reinterpret_cast<__m128i*>(d);
            _mm_storeu_si128(dp, blend4<M, Shaded>(sv, _mm_loadu_si128(dp), shade, unwritten, alpha_test));
        }
    }
}
}  // namespace sse2
#endif

#if defined(VL_RASTER_AVX2)
namespace avx2 {
// Eight texels shaded as blend8 shades them.
VL_AVX2 inline __m256i shade8(__m256i s, __m256i shade) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), div = _mm256_set1_epi16(257);
    const auto part = [&](__m256i x) VL_AVX2 {
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, shade), half), div);
    };
    return _mm256_packus_epi16(part(_mm256_unpacklo_epi8(s, zero)), part(_mm256_unpackhi_epi8(s, zero)));
}

// sse2::SteppedGroups eight lanes at a time: a row's two groups, or the
// groups of two rows of four pixels at most. With RowColours the frame's
// rows are each one colour, and a lane takes its texel row's colour from
// `colours` (by texel row, shaded already), the exact mapping's texels
// shaded as blend8 shades them: the same source either way.
template <bool RowColours = false>
class SteppedGroups {
public:
    VL_AVX2 SteppedGroups(const Placement& pl, const ShortRowSteps& steps, const GroupMapper& exact,
                          const std::int32_t* colours = nullptr, __m256i shade = _mm256_setzero_si256())
        : pl_(pl), steps_(steps), exact_(exact), colours_(colours), shade_(shade),
          start_x_(_mm256_load_si256(reinterpret_cast<const __m256i*>(steps.start_x))),
          start_y_(_mm256_load_si256(reinterpret_cast<const __m256i*>(steps.start_y))),
          two_e_x_(_mm256_set1_epi32(2 * steps.e_x)), two_e_y_(_mm256_set1_epi32(2 * steps.e_y)),
          fraction_(_mm256_set1_epi32(steps.fraction)), edge_x0_(_mm256_set1_epi32(steps.edge_x0)),
          edge_x1_(_mm256_set1_epi32(steps.edge_x1)), edge_y0_(_mm256_set1_epi32(steps.edge_y0)),
          edge_y1_(_mm256_set1_epi32(steps.edge_y1)), width_(_mm256_set1_epi32(exact.width())),
          shift_(_mm_cvtsi32_si128(steps.q)), texels_(exact.texels()) {}

    // The texels under the centres px + 0.5 ... px + 7.5 of row py, in the
    // first m lanes (1 to 8; the others clear).
    VL_AVX2 VL_GROUP_INLINE __m256i texels(int py, int px, int m) const {
        const __m256i lanes = first_lanes(m);
        const __m256i lx = _mm256_add_epi32(start_x_, _mm256_set1_epi32(steps_.to_x(px, py)));
        const __m256i ly = _mm256_add_epi32(start_y_, _mm256_set1_epi32(steps_.to_y(px, py)));
        if (near(lx, ly, lanes)) {
            const Placement::Row r = pl_.row(py + 0.5);
            const __m256d sdy = _mm256_set1_pd(r.sdy), cdy = _mm256_set1_pd(r.cdy);
            const __m128i hi = m > 4 ? exact_.texels(sdy, cdy, px + 4) : _mm_setzero_si128();
            return _mm256_and_si256(shaded(_mm256_setr_m128i(exact_.texels(sdy, cdy, px), hi)), lanes);
        }
        return gather(lx, ly, inside(lx, ly, lanes));
    }

    // Two rows' numbers (py, px0, n, py, px0, n) in lanes 0 to 5, the
    // others 0, for pairs() and pair().
    VL_AVX2 static VL_GROUP_INLINE __m256i numbers(const TurnedRow* two) {
        static_assert(sizeof(TurnedRow) == 12, "two rows are read as six ints");
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(two))),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&two[1].px0)), 1);
    }
    // Whether the two rows pair up: four pixels at most each, all four of
    // each in the picture's row. One test of all their numbers.
    VL_AVX2 static VL_GROUP_INLINE bool pairs(__m256i numbers) {
        constexpr int kAny = 0x7FFFFFFF, kLastStart = kPictureWidth - 4;
        const __m256i over =
            _mm256_cmpgt_epi32(numbers, _mm256_setr_epi32(kAny, kLastStart, 4, kAny, kLastStart, 4, kAny, kAny));
        return _mm256_testz_si256(over, over);
    }

    // The texels of the groups of two rows that pair up, from their first
    // pixels and their numbers: the first row's in the low half.
    VL_AVX2 VL_GROUP_INLINE __m256i pair(const TurnedRow* two, __m256i v) const {
        const __m256i py = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3));
        const __m256i px = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 1, 1, 1, 4, 4, 4, 4));
        const __m256i n = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(2, 2, 2, 2, 5, 5, 5, 5));
        const __m256i lanes = _mm256_cmpgt_epi32(n, _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3));
        const __m256i lx = _mm256_add_epi32(
            starts_x_, _mm256_add_epi32(_mm256_mullo_epi32(px, along_x_), _mm256_mullo_epi32(py, down_x_)));
        const __m256i ly = _mm256_add_epi32(
            starts_y_, _mm256_add_epi32(_mm256_mullo_epi32(px, along_y_), _mm256_mullo_epi32(py, down_y_)));
        if (near(lx, ly, lanes)) {
            const auto exact = [&](const TurnedRow& row) VL_AVX2 {
                const Placement::Row r = pl_.row(row.py + 0.5);
                return exact_.texels(_mm256_set1_pd(r.sdy), _mm256_set1_pd(r.cdy), row.px0);
            };
            return _mm256_and_si256(shaded(_mm256_setr_m128i(exact(two[0]), exact(two[1]))), lanes);
        }
        if constexpr (RowColours) {
            // Lane 0's texel row worked out again from the row's numbers,
            // in the same arithmetic: the colours' load need not wait for
            // the lanes.
            const std::int32_t ly0 = static_cast<std::int32_t>(ShortRowSteps::wrap(start_y0_) +
                                                               ShortRowSteps::wrap(steps_.to_y(two[0].px0, two[0].py)));
            return by_row(lx, ly, lanes, ly0 >> steps_.q);
        }
        return gather(lx, ly, inside(lx, ly, lanes));
    }

private:
    // Whether a lane in `lanes` lies near a texel's edge.
    VL_AVX2 VL_GROUP_INLINE bool near(__m256i lx, __m256i ly, __m256i lanes) const {
        const __m256i near = _mm256_or_si256(_mm256_cmpgt_epi32(two_e_x_, _mm256_and_si256(lx, fraction_)),
                                             _mm256_cmpgt_epi32(two_e_y_, _mm256_and_si256(ly, fraction_)));
        return !_mm256_testz_si256(near, lanes);
    }
    VL_AVX2 VL_GROUP_INLINE __m256i inside(__m256i lx, __m256i ly, __m256i lanes) const {
        return _mm256_and_si256(
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(lx, edge_x0_), _mm256_cmpgt_epi32(edge_x1_, lx)),
                             _mm256_and_si256(_mm256_cmpgt_epi32(ly, edge_y0_), _mm256_cmpgt_epi32(edge_y1_, ly))),
            lanes);
    }
    // The texels of the lanes inside, the others clear.
    //
    // By texel row, eight lanes seldom reach more than a few rows (the rain's
    // pair of rows two or three): the eight colours from three rows above
    // the first lane's, kept within the region's rows, permuted into the
    // lanes, which the hardware gather takes many times as long to do. Where
    // a lane inside lies outside those eight rows it is gathered after all.
    // The colours are shaded from y0 to y1 - 1, with eight rows clear on
    // either side (blend_short_rows), so the eight are there to load from
    // any first row in y0 - 8 to y1 - 1.
    VL_AVX2 VL_GROUP_INLINE __m256i gather(__m256i lx, __m256i ly, __m256i inside) const {
        if constexpr (RowColours) return by_row(lx, ly, inside, _mm256_cvtsi256_si32(_mm256_sra_epi32(ly, shift_)));
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sra_epi32(ly, shift_), width_), _mm256_sra_epi32(lx, shift_));
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels_, at, inside, 4);
    }

    // The texels of `lanes` where every row is one colour, the eight colours
    // loaded from about `row0`, lane 0's texel row. Only the region's columns
    // are tested: a row off the region among the eight is one of the clear
    // rows either side of its colours.
    VL_AVX2 VL_GROUP_INLINE __m256i by_row(__m256i lx, __m256i ly, __m256i lanes, int row0) const {
        const __m256i across = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(lx, edge_x0_), _mm256_cmpgt_epi32(edge_x1_, lx)), lanes);
        const __m256i iy = _mm256_sra_epi32(ly, shift_);
        const int first = std::min(std::max(row0 - 3, row0_ - 8), row1_);
        const __m256i lane = _mm256_sub_epi32(iy, _mm256_set1_epi32(first));
        if (_mm256_testz_si256(lane, _mm256_and_si256(across, _mm256_set1_epi32(~7))))
            return _mm256_and_si256(
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours_ + first)), lane),
                across);
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), colours_, iy, inside(lx, ly, lanes), 4);
    }

    // Texels as the lanes hold them: shaded where the colours are.
    VL_AVX2 VL_GROUP_INLINE __m256i shaded(__m256i s) const {
        if constexpr (!RowColours) return s;
        return shade8(s, shade_);
    }

    const Placement& pl_;
    const ShortRowSteps& steps_;
    const GroupMapper& exact_;
    const std::int32_t* colours_;
    __m256i shade_;
    __m256i start_x_, start_y_, two_e_x_, two_e_y_, fraction_, edge_x0_, edge_x1_, edge_y0_, edge_y1_, width_;
    __m256i along_x_ = _mm256_set1_epi32(steps_.along_x), along_y_ = _mm256_set1_epi32(steps_.along_y);
    __m256i down_x_ = _mm256_set1_epi32(steps_.down_x), down_y_ = _mm256_set1_epi32(steps_.down_y);
    // Lanes 0 to 3 of each row of a pair start as lanes 0 to 3 of the box's top row.
    __m256i starts_x_ = _mm256_permute2x128_si256(start_x_, start_x_, 0);
    __m256i starts_y_ = _mm256_permute2x128_si256(start_y_, start_y_, 0);
    // The region's first and last texel rows.
    int row0_ = (steps_.edge_y0 + 1) >> steps_.q, row1_ = (steps_.edge_y1 >> steps_.q) - 1;
    std::int32_t start_y0_ = steps_.start_y[0];
    __m128i shift_;
    const int* texels_;
};

// Short rows whose coordinates are stepped, blended as they are mapped: two
// rows of four pixels at most together, one in each 128-bit half (blend8
// works within the halves), others a group at a time. No two rows share a
// pixel, lanes past a row's end included.
//
// With `colours` (by texel row, shaded) the frame's rows are each one
// colour: the lanes take them by their texel row, already shaded.
template <Blend M, bool Shaded, bool RowColours = false>
VL_AVX2 void blend_stepped_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t,
                                      const ShortRowSteps& plan, const TurnedRow* rows, int count, const Shade& sh,
                                      unsigned writes, bool alpha_test, const std::int32_t* colours = nullptr) {
    static_assert(!(Shaded && RowColours), "row colours come shaded");
    const GroupMapper exact(pl, t);
    const __m128i shade4 = sse2::shade_lanes(sh);
    const __m128i unwritten4 = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const __m256i shade = _mm256_broadcastsi128_si256(shade4), unwritten = _mm256_broadcastsi128_si256(unwritten4);
    const SteppedGroups<RowColours> steps(pl, plan, exact, colours, shade);
    const Blend8Constants k8 = kept_blend8_constants();
    const __m256i alpha = k8.opaque;
    const auto at = [&](int py, int px) {
        return picture + (static_cast<std::size_t>(py) * kPictureWidth + static_cast<std::size_t>(px)) * 4;
    };
    // A row of any length, eight pixels at a time; by fours at the picture's
    // right end, those that reach past it through a copy.
    const auto one = [&](const TurnedRow& row) VL_AVX2 {
        for (int i = 0; i < row.n; i += 8) {
            const int m = std::min(8, row.n - i), px = row.px0 + i;
            const __m256i sv = steps.texels(row.py, px, m);
            // Only blends that pass clear texels over come here.
            if (_mm256_testz_si256(sv, alpha)) continue;
            std::uint8_t* const d = at(row.py, px);
            if (px + 8 <= kPictureWidth) {
                __m256i* const dp = reinterpret_cast<__m256i*>(d);
                _mm256_storeu_si256(dp, blend8<M, Shaded>(sv, _mm256_loadu_si256(dp), shade, unwritten, alpha_test, k8));
                continue;
            }
            const __m128i group[2] = {_mm256_castsi256_si128(sv), _mm256_extracti128_si256(sv, 1)};
            for (int h = 0; h < 2 && 4 * h < m; ++h) {
                std::uint8_t* const dh = d + 16 * h;
                if (px + 4 * h + 4 > kPictureWidth) {
                    sse2::blend_group_through_copy<M, Shaded>(dh, group[h], std::min(4, m - 4 * h), shade4, unwritten4,
                                                              alpha_test);
                    continue;
                }
                __m128i* const dp = reinterpret_cast<__m128i*>(dh);
                _mm_storeu_si128(dp, sse2::blend4<M, Shaded>(group[h], _mm_loadu_si128(dp), shade4, unwritten4, alpha_test));
            }
        }
    };
    int k = 0;
    for (; k + 1 < count; ++k) {
        const TurnedRow &a = rows[k], &b = rows[k + 1];
        const __m256i numbers = SteppedGroups<RowColours>::numbers(rows + k);
        if (!SteppedGroups<RowColours>::pairs(numbers)) {
            one(a);
            continue;
        }
        const __m256i sv = steps.pair(rows + k, numbers);
        ++k;
        if (_mm256_testz_si256(sv, alpha)) continue;
        __m128i* const lo = reinterpret_cast<__m128i*>(at(a.py, a.px0));
        __m128i* const hi = reinterpret_cast<__m128i*>(at(b.py, b.px0));
        _mm256_storeu2_m128i(hi, lo, blend8<M, Shaded>(sv, _mm256_loadu2_m128i(hi, lo), shade, unwritten, alpha_test, k8));
    }
    if (k < count) one(rows[k]);
}

// Two groups at a time, one in each 128-bit half (blend8 works within the
// halves). The groups' texels are mapped first, into a list with where each
// goes, and then blended in pairs, from the same row or two: each phase keeps
// its own constants in registers. No two groups share a pixel, lanes past a
// row's end included. Where the plan allows, the rows' coordinates are
// stepped instead (blend_stepped_short_rows).
//
// A frame whose rows are each one colour (`row_colours`, Frame::row_colours)
// has them shaded once for the draw, up to kMaxRowColours rows, and looked up
// by texel row alone.
constexpr int kMaxRowColours = 512;
// Room for the colours of shade_row_colours, at table + 8.
constexpr int kRowColoursTable = 8 + kMaxRowColours + 16;

// The frame's colours by row (Frame::row_colours) of the region's rows,
// shaded once for the draw into `table` (kRowColoursTable long), eight rows
// at a time and eight clear on either side of the region's rows: the lanes
// load eight from any row of the region or the eight before it, and those of
// rows off it come out clear. Gives where row 0's colour goes.
VL_AVX2 inline const std::int32_t* shade_row_colours(std::int32_t* table, const std::int32_t* row_colours,
                                                     const TexelRegion& t, const Shade& sh) {
    std::int32_t* const colours = table + 8;
    const int y0 = static_cast<int>(t.y0), y1 = static_cast<int>(t.y1);
    const __m256i shade = _mm256_broadcastsi128_si256(sse2::shade_lanes(sh));
    int iy = y0;
    for (; iy < y1; iy += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours + iy),
                            shade8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row_colours + iy)), shade));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours + iy), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours + y1), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours + y0 - 8), _mm256_setzero_si256());
    return colours;
}

template <Blend M, bool Shaded>
VL_AVX2 void blend_listed_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t,
                                     const TurnedRow* rows, int count, const Shade& sh, unsigned writes, bool alpha_test) {
    const __m128i shade4 = sse2::shade_lanes(sh);
    const __m128i unwritten4 = _mm_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    constexpr int kGroups = 64;
    alignas(32) std::uint8_t src[kGroups * 16];
    std::uint8_t* to[kGroups];
    // Groups at the right end of the picture's row, and how many of their
    // pixels are in it: written last, through a copy.
    alignas(16) std::uint8_t edge_src[kGroups * 16];
    std::uint8_t* edge_to[kGroups];
    int edge_n[kGroups];
    for (int k = 0; k < count;) {
        int groups = 0, edges = 0;
        {
            const GroupMapper mapper(pl, t);
            const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m256d halves = _mm256_set_pd(3.5, 2.5, 1.5, 0.5), four = _mm256_set1_pd(4);
            // Whole rows while the list has room for one more (of three groups at most).
            for (; k < count && groups + (rows[k].n + 3) / 4 <= kGroups; ++k) {
                const TurnedRow& row = rows[k];
                const Placement::Row r = pl.row(row.py + 0.5);
                const __m256d sdy = _mm256_set1_pd(r.sdy), cdy = _mm256_set1_pd(r.cdy);
                std::uint8_t* d =
                    picture + (static_cast<std::size_t>(row.py) * kPictureWidth + static_cast<std::size_t>(row.px0)) * 4;
                // The centres px0 + 0.5 + i, whole and half pixels: every step is exact.
                __m256d centre = _mm256_add_pd(_mm256_set1_pd(row.px0), halves);
                for (int i = 0; i < row.n; i += 4, d += 16, centre = _mm256_add_pd(centre, four)) {
                    const int m = std::min(4, row.n - i);
                    const __m128i sv = _mm_and_si128(mapper.texels(sdy, cdy, centre), sse2::first_lanes(m));
                    // Only blends that pass clear texels over come here.
                    if (_mm_testz_si128(sv, alpha)) continue;
                    if (row.px0 + i + 4 > kPictureWidth) {
                        _mm_store_si128(reinterpret_cast<__m128i*>(edge_src + edges * 16), sv);
                        edge_to[edges] = d, edge_n[edges++] = m;
                        continue;
                    }
                    _mm_store_si128(reinterpret_cast<__m128i*>(src + groups * 16), sv);
                    to[groups++] = d;
                }
            }
        }
        const __m256i shade = _mm256_broadcastsi128_si256(shade4);
        const __m256i unwritten = _mm256_broadcastsi128_si256(unwritten4);
        int g = 0;
        for (; g + 2 <= groups; g += 2) {
            __m128i* const lo = reinterpret_cast<__m128i*>(to[g]);
            __m128i* const hi = reinterpret_cast<__m128i*>(to[g + 1]);
            const __m256i out = blend8<M, Shaded>(_mm256_load_si256(reinterpret_cast<const __m256i*>(src + g * 16)),
                                                  _mm256_loadu2_m128i(hi, lo), shade, unwritten, alpha_test);
            _mm256_storeu2_m128i(hi, lo, out);
        }
        if (g < groups) {
            __m128i* const at = reinterpret_cast<__m128i*>(to[g]);
            _mm_storeu_si128(at, sse2::blend4<M, Shaded>(_mm_load_si128(reinterpret_cast<const __m128i*>(src + g * 16)),
                                                         _mm_loadu_si128(at), shade4, unwritten4, alpha_test));
        }
        for (int e = 0; e < edges; ++e)
            sse2::blend_group_through_copy<M, Shaded>(edge_to[e],
                                                      _mm_load_si128(reinterpret_cast<const __m128i*>(edge_src + e * 16)),
                                                      edge_n[e], shade4, unwritten4, alpha_test);
    }
}

template <Blend M, bool Shaded>
VL_AVX2 void blend_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t, const TurnedRow* rows,
                              int count, const RowBox& box, const Shade& sh, unsigned writes, bool alpha_test,
                              const std::int32_t* row_colours) {
    // Stepping pays where the rows pair up: a narrow image, judged by its
    // middle row.
    ShortRowSteps plan;
    if (rows[count / 2].n <= 4 && plan.plan(pl, t, count, box)) {
        if (row_colours && t.y1 <= kMaxRowColours) {
            alignas(32) std::int32_t table[kRowColoursTable];
            const std::int32_t* const colours = shade_row_colours(table, row_colours, t, sh);
            blend_stepped_short_rows<M, false, true>(picture, pl, t, plan, rows, count, sh, writes, alpha_test, colours);
            return;
        }
        blend_stepped_short_rows<M, Shaded>(picture, pl, t, plan, rows, count, sh, writes, alpha_test);
        return;
    }
    blend_listed_short_rows<M, Shaded>(picture, pl, t, rows, count, sh, writes, alpha_test);
}
}  // namespace avx2
#endif

}  // namespace vl::raster

// The stepped short rows sixteen lanes at a time where the processor has
// AVX-512, built on the AVX2 ones above.
#include "runtime/raster_avx512_rows.h"

namespace vl::raster {

// Writes the short rows of a turned image, each pixel the texel gather_row
// gives it, shaded, under a blend that passes clear texels over (any but
// Replace without the alpha test). `picture` is a whole 640 x 480 picture.
// `row_colours`: where every row of the frame is one colour, the colours
// (Frame::row_colours).
template <Blend M>
inline void blend_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t, const TurnedRow* rows,
                             int count, [[maybe_unused]] const RowBox& box, const Shade& sh, unsigned writes,
                             bool alpha_test, [[maybe_unused]] const std::int32_t* row_colours = nullptr) {
    [[maybe_unused]] const bool shaded = !sh.identity();
#if defined(VL_RASTER_AVX512)
    if (avx512::available()) {
        if (shaded) avx512::blend_short_rows<M, true>(picture, pl, t, rows, count, box, sh, writes, alpha_test, row_colours);
        else avx512::blend_short_rows<M, false>(picture, pl, t, rows, count, box, sh, writes, alpha_test, row_colours);
        return;
    }
#endif
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) {
        if (shaded) avx2::blend_short_rows<M, true>(picture, pl, t, rows, count, box, sh, writes, alpha_test, row_colours);
        else avx2::blend_short_rows<M, false>(picture, pl, t, rows, count, box, sh, writes, alpha_test, row_colours);
        return;
    }
#endif
#if defined(__SSE2__)
    if (shaded) sse2::blend_short_rows<M, true>(picture, pl, t, rows, count, box, sh, writes, alpha_test);
    else sse2::blend_short_rows<M, false>(picture, pl, t, rows, count, box, sh, writes, alpha_test);
#else
    blend_long_rows<M>(picture, pl, t, rows, count, sh, writes, alpha_test);
#endif
}

// One row of a view turned by any angle: n screen pixels whose room points
// are (ccx + (cx[i] - sy), cy0 + (sx[i] + cy)), with cx[i] and sx[i] the
// cosine and sine times each column's offset from the port's centre and sy,
// cy the same for the row, worked out once: the very operations of the
// per-pixel mapping, so every point comes out the same. A point inside the
// room shows its pixel, opaque; the others leave the pixel as it is.
struct ViewRow {
    const std::uint8_t* room;  // 640 x 480 RGBA
    const double *cx, *sx;     // per screen column
    double ccx, ccy, sy, cy;   // the camera's centre, and this row's terms
};

inline void view_row_one_by_one(std::uint8_t* d, const ViewRow& r, int i, int n) {
    constexpr int W = 640, H = 480;
    for (; i < n; ++i) {
        const double rx = r.ccx + (r.cx[i] - r.sy), ry = r.ccy + (r.sx[i] + r.cy);
        if (!(rx >= 0 && rx < W && ry >= 0 && ry < H)) continue;
        std::memcpy(d + i * 4, r.room + (static_cast<std::size_t>(ry) * W + static_cast<std::size_t>(rx)) * 4, 3);
        d[i * 4 + 3] = 255;
    }
}

#if defined(__SSE2__)
namespace sse2 {
// Four screen pixels of a turned view: the room pixels at the offsets `at`
// in the lanes set in `lanes`, opaque black in the others (which read pixel
// 0 instead).
inline void store_room_pixels(__m128i* to, const int* room, __m128i at_v, __m128i lanes) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_and_si128(at_v, lanes));
    const __m128i got = _mm_set_epi32(room[at[3]], room[at[2]], room[at[1]], room[at[0]]);
    _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(got, lanes), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
}
}  // namespace sse2
#endif

#if defined(VL_RASTER_AVX2)
namespace avx2 {
// Four pixels at a time; returns how many were done. The screen row starts
// opaque black, so a pixel outside the room is stored black.
VL_AVX2 inline int view_row_groups(std::uint8_t* d, const ViewRow& r, int n) {
    const __m256d ccx = _mm256_set1_pd(r.ccx), ccy = _mm256_set1_pd(r.ccy);
    const __m256d sy = _mm256_set1_pd(r.sy), cy = _mm256_set1_pd(r.cy);
    const __m256d zero = _mm256_setzero_pd(), w = _mm256_set1_pd(640), h = _mm256_set1_pd(480);
    const __m128i width = _mm_set1_epi32(640);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const int* const room = reinterpret_cast<const int*>(r.room);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d rx = _mm256_add_pd(ccx, _mm256_sub_pd(_mm256_loadu_pd(r.cx + i), sy));
        const __m256d ry = _mm256_add_pd(ccy, _mm256_add_pd(_mm256_loadu_pd(r.sx + i), cy));
        const __m256d inside = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(rx, zero, _CMP_GE_OQ), _mm256_cmp_pd(rx, w, _CMP_LT_OQ)),
                                             _mm256_and_pd(_mm256_cmp_pd(ry, zero, _CMP_GE_OQ), _mm256_cmp_pd(ry, h, _CMP_LT_OQ)));
        __m128i* const to = reinterpret_cast<__m128i*>(d + i * 4);
        const int mask = _mm256_movemask_pd(inside);
        if (mask == 0) {
            _mm_storeu_si128(to, opaque);
            continue;
        }
        const __m128i lanes = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(inside), _mm256_set_epi32(7, 5, 3, 1, 6, 4, 2, 0)));
        sse2::store_room_pixels(
            to, room, _mm_add_epi32(_mm_mullo_epi32(_mm256_cvttpd_epi32(ry), width), _mm256_cvttpd_epi32(rx)), lanes);
    }
    return i;
}
}  // namespace avx2
#endif

#if defined(__SSE2__)
namespace sse2 {
// avx2::view_row_groups in two pairs of lanes: four pixels at a time, their
// room offsets in one vector (a row of 640 is y * 512 + y * 128); returns
// how many were done.
inline int view_row_groups(std::uint8_t* d, const ViewRow& r, int n) {
    const __m128d ccx = _mm_set1_pd(r.ccx), ccy = _mm_set1_pd(r.ccy);
    const __m128d sy = _mm_set1_pd(r.sy), cy = _mm_set1_pd(r.cy);
    const __m128d zero = _mm_setzero_pd(), w = _mm_set1_pd(640), h = _mm_set1_pd(480);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const int* const room = reinterpret_cast<const int*>(r.room);
    const auto inside = [&](__m128d rx, __m128d ry) {
        return _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(rx, zero), _mm_cmplt_pd(rx, w)),
                          _mm_and_pd(_mm_cmpge_pd(ry, zero), _mm_cmplt_pd(ry, h)));
    };
    // Two pairs of reals made whole, as static_cast does for those in range
    // (the others are masked off).
    const auto whole = [](__m128d lo, __m128d hi) {
#if defined(__wasm_simd128__)
        return wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(lo), wasm_i32x4_trunc_sat_f64x2_zero(hi), 0, 1, 4, 5);
#else
        return _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
#endif
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128d rx0 = _mm_add_pd(ccx, _mm_sub_pd(_mm_loadu_pd(r.cx + i), sy));
        const __m128d rx1 = _mm_add_pd(ccx, _mm_sub_pd(_mm_loadu_pd(r.cx + i + 2), sy));
        const __m128d ry0 = _mm_add_pd(ccy, _mm_add_pd(_mm_loadu_pd(r.sx + i), cy));
        const __m128d ry1 = _mm_add_pd(ccy, _mm_add_pd(_mm_loadu_pd(r.sx + i + 2), cy));
        // The comparisons' 64-bit lane masks narrowed to 32 bits.
        const __m128i lanes = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castpd_ps(inside(rx0, ry0)), _mm_castpd_ps(inside(rx1, ry1)), _MM_SHUFFLE(2, 0, 2, 0)));
        __m128i* const to = reinterpret_cast<__m128i*>(d + i * 4);
#if defined(__wasm_simd128__)
        const bool none = !wasm_v128_any_true(lanes);
#else
        const bool none = _mm_movemask_epi8(lanes) == 0;
#endif
        if (none) {
            _mm_storeu_si128(to, opaque);
            continue;
        }
        const __m128i iy = whole(ry0, ry1);
        store_room_pixels(to, room,
                          _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(iy, 9), _mm_slli_epi32(iy, 7)), whole(rx0, rx1)),
                          lanes);
    }
    return i;
}
}  // namespace sse2
#endif

// The n pixels at d, a row of the opaque black screen, as the turned view
// shows them.
inline void view_row(std::uint8_t* d, const ViewRow& r, int n) {
    int i = 0;
#if defined(VL_RASTER_AVX2)
    i = avx2::available() ? avx2::view_row_groups(d, r, n) : sse2::view_row_groups(d, r, n);
#elif defined(__SSE2__)
    i = sse2::view_row_groups(d, r, n);
#endif
    view_row_one_by_one(d, r, i, n);
}

}  // namespace vl::raster
