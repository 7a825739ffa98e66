// The Normal rows of avx2::normal_rows_of sixteen pixels at a time, where the
// processor has AVX-512: the background picture, the figure and every other
// unturned draw whose rows take the same texels spend most of their time
// there. The same integer arithmetic lane for lane, so a pixel comes out as
// the AVX2, SSE2 and put() paths give it. Included by raster_span.h once its
// SSE2 and AVX2 kernels are declared (it builds on their Shade lanes); not
// meant to be included on its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// VORLUMEN_NO_AVX512 (the build's VORLUMEN_AVX512=OFF) leaves these paths
// out; they are left out with the AVX2 ones too, so a build without AVX2
// draws with SSE2 alone.
#if defined(VL_RASTER_AVX2) && !defined(VORLUMEN_NO_AVX512)
#include <immintrin.h>
#define VL_RASTER_AVX512 1
#define VL_AVX512 __attribute__((target("avx512f,avx512bw,avx2")))

namespace vl::raster::avx512 {

// All ones in the first n (0 to 16) 32-bit lanes.
inline __mmask16 first_lanes(int n) { return static_cast<__mmask16>((1u << n) - 1); }

// v in each of the four 128-bit lanes. (The plain broadcast starts from an
// undefined vector, which g++ 12 warns is used uninitialised.)
VL_AVX512 inline __m512i four_times(__m128i v) { return _mm512_maskz_broadcast_i32x4(0xFFFF, v); }

// Whether no pixel of the group has any alpha.
VL_AVX512 inline bool all_clear(__m512i s, __m512i alpha) { return _mm512_test_epi32_mask(s, alpha) == 0; }

// avx2::past_clear sixteen pixels a group: after the clear group at i, the
// clear stretch that follows is passed over 64 pixels a test. Gives the last
// clear group's start, which the caller's loop steps past.
VL_AVX512 VL_GROUP_INLINE int past_clear(const std::uint8_t* s, int i, int n, __m512i alpha) {
    while (i + 80 <= n) {
        const std::uint8_t* const at = s + (i + 16) * 4;
        const __m512i near = _mm512_or_si512(_mm512_loadu_si512(at), _mm512_loadu_si512(at + 64));
        const __m512i far = _mm512_or_si512(_mm512_loadu_si512(at + 128), _mm512_loadu_si512(at + 192));
        if (!all_clear(_mm512_or_si512(near, far), alpha)) break;
        i += 64;
    }
    return i;
}

// avx2::NormalFactors in four 128-bit lanes.
struct NormalFactors {
    NormalFactors() = default;  // to be assigned
    VL_AVX512 NormalFactors(const Shade& sh, unsigned writes)
        : shade(four_times(sse2::shade_lanes(sh))), tint(four_times(sse2::tint_lanes(sh))),
          a(_mm512_set1_epi16(static_cast<short>(sh.a))), ia(_mm512_set1_epi16(static_cast<short>(255 - sh.a))),
          keep(_mm512_set1_epi32(static_cast<int>(unwritten_bytes(writes)))), whole(writes == 0xF),
          tinted(sse2::tinted(sh)), constant_alpha(sh.a != 255) {}
    __m512i shade, tint, a, ia, keep;
    bool whole, tinted, constant_alpha;
};

struct NormalGroup {
    bool opaque;
    __m512i o, pl, ph, il, ih;
};

VL_AVX512 inline __m512i div255(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// avx2::normal_group for sixteen pixels. Unpacking, packing and the byte
// shuffle all work within each 128-bit lane, so the pixels come back in
// their order. A pixel is opaque when its 32 bits are at least 0xFF000000.
template <bool Shaded>
VL_AVX512 inline NormalGroup normal_group(__m512i s, const NormalFactors& f) {
    const __m512i zero = _mm512_setzero_si512(), half = _mm512_set1_epi16(128);
    __m512i sl = _mm512_unpacklo_epi8(s, zero), sh = _mm512_unpackhi_epi8(s, zero);
    const bool opaque =
        _mm512_cmpge_epu32_mask(s, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == static_cast<__mmask16>(0xFFFF);
    if (opaque && Shaded && f.constant_alpha) {
        if (f.tinted) sl = div255(_mm512_mullo_epi16(sl, f.tint)), sh = div255(_mm512_mullo_epi16(sh, f.tint));
        return {false, s, _mm512_add_epi16(_mm512_mullo_epi16(sl, f.a), half),
                _mm512_add_epi16(_mm512_mullo_epi16(sh, f.a), half), f.ia, f.ia};
    }
    if constexpr (Shaded) sl = div255(_mm512_mullo_epi16(sl, f.shade)), sh = div255(_mm512_mullo_epi16(sh, f.shade));
    if (opaque) return {true, Shaded ? _mm512_packus_epi16(sl, sh) : s, s, s, s, s};
    const __m512i full = _mm512_set1_epi16(255);
    const __m512i spread = four_times(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m512i al = _mm512_shuffle_epi8(sl, spread), ah = _mm512_shuffle_epi8(sh, spread);
    // F = (a, a, a, 255): the alpha lanes (every fourth 16-bit lane) take 255.
    constexpr __mmask32 kAlphaLanes = 0x88888888u;
    return {false, s, _mm512_add_epi16(_mm512_mullo_epi16(sl, _mm512_mask_blend_epi16(kAlphaLanes, al, full)), half),
            _mm512_add_epi16(_mm512_mullo_epi16(sh, _mm512_mask_blend_epi16(kAlphaLanes, ah, full)), half),
            _mm512_sub_epi16(full, al), _mm512_sub_epi16(full, ah)};
}

// The unwritten channels come from d: keep ? d : o, bit by bit, in one
// three-way logic step.
template <bool Whole>
VL_AVX512 inline __m512i normal_out(const NormalGroup& g, __m512i d, const NormalFactors& f) {
    __m512i o = g.o;
    if (!g.opaque) {
        const __m512i zero = _mm512_setzero_si512(), m = _mm512_set1_epi16(257);
        const __m512i ol =
            _mm512_mulhi_epu16(_mm512_add_epi16(g.pl, _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), g.il)), m);
        const __m512i oh =
            _mm512_mulhi_epu16(_mm512_add_epi16(g.ph, _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), g.ih)), m);
        o = _mm512_packus_epi16(ol, oh);
    }
    return Whole ? o : _mm512_ternarylogic_epi32(f.keep, d, o, 0xCA);
}

// The pixels of one group under a lane mask, over every row: the lanes
// left out are neither read nor written.
template <bool Shaded, bool Whole>
VL_AVX512 VL_GROUP_INLINE void normal_lanes(std::uint8_t* to, const std::ptrdiff_t* at, int rows,
                                            const std::uint8_t* from, __mmask16 lanes, const NormalFactors& f,
                                            __m512i alpha) {
    const __m512i sv = _mm512_maskz_loadu_epi32(lanes, from);
    if (all_clear(sv, alpha)) return;
    const NormalGroup g = normal_group<Shaded>(sv, f);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* const dp = to + at[r];
        _mm512_mask_storeu_epi32(dp, lanes, normal_out<Whole>(g, _mm512_maskz_loadu_epi32(lanes, dp), f));
    }
}

// avx2::normal_rows_of for sixteen pixels at a time. A group of sixteen is
// a whole cache line, so one that does not start on a line reads and writes
// two in every row (the frame's rows start 16 bytes past one): the pixels
// up to the first row's first line boundary go first as a group of their
// own (rows lie whole lines apart in the frame), and the last one to fifteen
// as another.
template <bool Shaded, bool Whole>
[[gnu::noinline]] VL_AVX512 void normal_rows_of(std::uint8_t* d, const std::ptrdiff_t* at, int rows,
                                                const std::uint8_t* s, int n, const NormalFactors& f) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const auto off = static_cast<int>(reinterpret_cast<std::uintptr_t>(d + at[0]) % 64);
    int i = std::min(n, off % 4 == 0 ? (64 - off) % 64 / 4 : 0);
    if (i > 0) normal_lanes<Shaded, Whole>(d, at, rows, s, first_lanes(i), f, alpha);
    for (; i + 16 <= n; i += 16) {
        const __m512i sv = _mm512_loadu_si512(s + i * 4);
        if (all_clear(sv, alpha)) {
            i = past_clear(s, i, n, alpha);
            continue;
        }
        const NormalGroup g = normal_group<Shaded>(sv, f);
        std::uint8_t* const to = d + i * 4;
        if (Whole && g.opaque) {
            for (int r = 0; r < rows; ++r) _mm512_storeu_si512(to + at[r], g.o);
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            std::uint8_t* const dp = to + at[r];
            _mm512_storeu_si512(dp, normal_out<Whole>(g, _mm512_loadu_si512(dp), f));
        }
    }
    if (i < n) normal_lanes<Shaded, Whole>(d + i * 4, at, rows, s + i * 4, first_lanes(n - i), f, alpha);
}

// The rows under factors made before, shaded or not.
VL_AVX512 inline void normal_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                                  const NormalFactors& f, bool shaded) {
    if (shaded) f.whole ? normal_rows_of<true, true>(d, at, rows, s, n, f)
                        : normal_rows_of<true, false>(d, at, rows, s, n, f);
    else f.whole ? normal_rows_of<false, true>(d, at, rows, s, n, f)
                 : normal_rows_of<false, false>(d, at, rows, s, n, f);
}

template <bool Shaded>
VL_AVX512 void normal_rows(std::uint8_t* d, const std::ptrdiff_t* at, int rows, const std::uint8_t* s, int n,
                           const Shade& sh, unsigned writes) {
    normal_rows(d, at, rows, s, n, NormalFactors(sh, writes), Shaded);
}

[[gnu::noinline]] VL_AVX512 inline void make_normal_factors(NormalFactors& f, const Shade& sh, unsigned writes) {
    f = NormalFactors(sh, writes);
}

// Whether this processor runs what these paths use; asked once.
inline bool available() {
    static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace vl::raster::avx512
#endif
