// Spans: runs of neighbouring pixels of one row written under one draw state.
// Four pixels at a time in 16-bit lanes where the machine has SSE2, the rest
// one by one through put(); both do the same integer arithmetic, so a pixel
// comes out the same whichever path wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/raster_pixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
namespace simd {

inline __m128i div255(__m128i x) {
    // x / 255 rounded, as the scalar div255: for x + 128 below 65536,
    // (y + (y >> 8)) >> 8 with y = x + 128 is the high half of y * 257.
    // Every x here is at most 255 * 255.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha (lanes 3 and 7) in all four of its lanes.
inline __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }

// All ones in the pixels (32-bit lanes) whose alpha byte is 0.
inline __m128i zero_alpha(__m128i px) {
    return _mm_cmpeq_epi32(_mm_and_si128(px, _mm_set1_epi32(static_cast<int>(0xFF000000u))), _mm_setzero_si128());
}

// The bytes of the channels that are not written, in every pixel.
inline __m128i unwritten(unsigned writes) {
    std::uint32_t m = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (!(writes & (1u << ch))) m |= 0xFFu << (8 * ch);
    return _mm_set1_epi32(static_cast<int>(m));
}

// Four source pixels s written over four destination pixels d.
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
    } else {
        const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
        const __m128i full = _mm_set1_epi16(255);
        __m128i fl, fh, il, ih;
        if constexpr (M == Blend::Normal) {
            // Colour: src * a + dst * (1 - a). Alpha: a + dst.a * (1 - a),
            // which is div255(255 * a + dst.a * (255 - a)) exactly, so the
            // alpha lanes take 255 as their source factor.
            const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
            const __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
            const __m128i al = alphas(sl), ah = alphas(sh);
            fl = _mm_or_si128(_mm_and_si128(al, colour), alpha255);
            fh = _mm_or_si128(_mm_and_si128(ah, colour), alpha255);
            il = _mm_sub_epi16(full, al), ih = _mm_sub_epi16(full, ah);
            // A source of alpha 0 gives back the destination exactly: no test needed.
        } else {
            fl = alphas(dl), fh = alphas(dh);
            il = _mm_sub_epi16(full, fl), ih = _mm_sub_epi16(full, fh);
            keep = _mm_or_si128(keep, zero_alpha(s));
        }
        const __m128i ol = div255(_mm_add_epi16(_mm_mullo_epi16(sl, fl), _mm_mullo_epi16(dl, il)));
        const __m128i oh = div255(_mm_add_epi16(_mm_mullo_epi16(sh, fh), _mm_mullo_epi16(dh, ih)));
        o = _mm_packus_epi16(ol, oh);
    }
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, o));
}

template <Blend M, bool Shaded>
inline int blend_groups(std::uint8_t* d, const std::uint8_t* s, int n, const Shade& sh, unsigned writes,
                        bool alpha_test) {
    const __m128i shade = _mm_set_epi16(static_cast<short>(sh.a), static_cast<short>(sh.b),
                                        static_cast<short>(sh.g), static_cast<short>(sh.r),
                                        static_cast<short>(sh.a), static_cast<short>(sh.b),
                                        static_cast<short>(sh.g), static_cast<short>(sh.r));
    const __m128i keep = unwritten(writes);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
        _mm_storeu_si128(dp, blend4<M, Shaded>(sv, _mm_loadu_si128(dp), shade, keep, alpha_test));
    }
    return i;
}

}  // namespace simd
#endif

// Writes the n source pixels at s, shaded, over the n pixels at d.
template <Blend M>
inline void blend_span(std::uint8_t* d, const std::uint8_t* s, int n, const Shade& sh, unsigned writes,
                       bool alpha_test) {
    const bool shaded = !sh.identity();
    int i = 0;
#if defined(__SSE2__)
    i = shaded ? simd::blend_groups<M, true>(d, s, n, sh, writes, alpha_test)
               : simd::blend_groups<M, false>(d, s, n, sh, writes, alpha_test);
#endif
    for (; i < n; ++i) {
        const std::uint8_t* t = s + i * 4;
        int r = t[0], g = t[1], b = t[2], a = t[3];
        if (shaded) sh.apply(t, r, g, b, a);
        put<M>(d + i * 4, r, g, b, a, writes, alpha_test);
    }
}

// Writes one colour (r, g, b, a) over the n pixels at d.
template <Blend M>
inline void fill_span(std::uint8_t* d, int n, int r, int g, int b, int a, unsigned writes, bool alpha_test) {
    int i = 0;
#if defined(__SSE2__)
    const std::uint32_t px = static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
                             static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
    const __m128i sv = _mm_set1_epi32(static_cast<int>(px));
    const __m128i keep = simd::unwritten(writes);
    for (; i + 4 <= n; i += 4) {
        __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
        _mm_storeu_si128(dp, simd::blend4<M, false>(sv, _mm_loadu_si128(dp), sv, keep, alpha_test));
    }
#endif
    for (; i < n; ++i) put<M>(d + i * 4, r, g, b, a, writes, alpha_test);
}

// Stores one colour into the written channels of the n pixels at d, whatever
// they held (blending off, or an opaque source).
inline void store_span(std::uint8_t* d, int n, int r, int g, int b, int a, unsigned writes) {
    const std::uint8_t v[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
    int i = 0;
#if defined(__SSE2__)
    std::uint32_t px;
    std::memcpy(&px, v, 4);
    const __m128i sv = _mm_set1_epi32(static_cast<int>(px));
    const __m128i keep = simd::unwritten(writes);
    for (; i + 4 <= n; i += 4) {
        __m128i* dp = reinterpret_cast<__m128i*>(d + i * 4);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(dp)), _mm_andnot_si128(keep, sv)));
    }
#endif
    for (std::uint8_t* p = d + static_cast<std::ptrdiff_t>(i) * 4, *end = d + static_cast<std::ptrdiff_t>(n) * 4;
         p < end; p += 4)
        for (int ch = 0; ch < 4; ++ch)
            if (writes & (1u << ch)) p[ch] = v[ch];
}

// Copies n pixels from s to d with their alpha made 255.
inline void copy_opaque(std::uint8_t* d, const std::uint8_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4)), opaque));
#endif
    for (; i < n; ++i) {
        std::memcpy(d + i * 4, s + i * 4, 3);
        d[i * 4 + 3] = 255;
    }
}

// Copies n pixels ending at s (s[0], s[-1], ... s[-(n - 1)], pixels walking
// left) to d walking right, with their alpha made 255: a row seen mirrored.
inline void copy_opaque_reversed(std::uint8_t* d, const std::uint8_t* s, int n) {
    int i = 0;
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

}  // namespace vl::raster
