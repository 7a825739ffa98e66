// The stepped short rows of avx2::blend_stepped_short_rows sixteen lanes at
// a time, where the processor has AVX-512: four rows of four pixels at most a
// step, twice the pixels of the AVX2 pair, with the lanes past each row's end
// left out of the picture's loads and stores by masks. The rain's streaks are
// such rows, about eighty a streak and seventy streaks a frame. The same
// texels and the same integer arithmetic lane for lane as the AVX2 path, so a
// pixel comes out as it gives it. Included by raster_span.h once its AVX2
// short rows are declared (it builds on their plan and their colours by
// row); not meant to be included on its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(VL_RASTER_AVX512)
// The masked loads and stores of four pixels take AVX-512's 128-bit forms.
#define VL_AVX512_ROWS __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))

namespace vl::raster::avx512 {

// Sixteen texels shaded as avx2::shade8 shades eight.
VL_AVX512 inline __m512i shade16(__m512i s, __m512i shade) {
    const __m512i zero = _mm512_setzero_si512();
    const auto part = [&](__m512i x) VL_AVX512 {
        return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(x, shade), _mm512_set1_epi16(128)),
                                  _mm512_set1_epi16(257));
    };
    return _mm512_packus_epi16(part(_mm512_unpacklo_epi8(s, zero)), part(_mm512_unpackhi_epi8(s, zero)));
}

// lo and hi side by side. (The plain casts and inserts start from an
// undefined vector, which g++ 12 warns is used uninitialised.)
VL_AVX512 inline __m512i joined(__m256i lo, __m256i hi) {
    return _mm512_maskz_inserti64x4(0xFF, _mm512_maskz_inserti64x4(0xFF, _mm512_setzero_si512(), lo, 0), hi, 1);
}

// Each pixel's alpha in its four 16-bit lanes.
VL_AVX512 inline __m512i alphas(__m512i v) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, 0xFF), 0xFF); }

// avx2::Blend8Constants for blend16, kept from the compiler the same way.
struct Blend16Constants {
    __m512i half, div, full, opaque;
};
VL_AVX512 inline Blend16Constants kept_blend16_constants() {
    Blend16Constants k{_mm512_set1_epi16(128), _mm512_set1_epi16(257), _mm512_set1_epi16(255),
                       _mm512_set1_epi32(static_cast<int>(0xFF000000u))};
    asm("" : "+v"(k.half), "+v"(k.div), "+v"(k.full), "+v"(k.opaque));
    return k;
}

// avx2::blend8 for sixteen pixels. Unpacking and packing work within each
// 128-bit lane, so the pixels come back in their order.
template <Blend M, bool Shaded>
VL_AVX512 inline __m512i blend16(__m512i s, __m512i d, __m512i shade, __m512i keep, bool alpha_test,
                                 const Blend16Constants& k) {
    const auto div255 = [&](__m512i x) VL_AVX512 { return _mm512_mulhi_epu16(_mm512_add_epi16(x, k.half), k.div); };
    const __m512i zero = _mm512_setzero_si512();
    __m512i sl = _mm512_unpacklo_epi8(s, zero), sh = _mm512_unpackhi_epi8(s, zero);
    if constexpr (Shaded) {
        sl = div255(_mm512_mullo_epi16(sl, shade));
        sh = div255(_mm512_mullo_epi16(sh, shade));
        s = _mm512_packus_epi16(sl, sh);
    }
    // The pixels whose source is clear, where Replace under the alpha test
    // and Masked keep the destination.
    __mmask16 kept = 0;
    __m512i o = s;
    if constexpr (M == Blend::Replace) {
        if (alpha_test) kept = _mm512_testn_epi32_mask(s, k.opaque);
    } else {
        // (blend8 passes sixteen opaque lanes under Normal over, as the blend
        // gives the source itself; four short rows seldom fill all sixteen.)
        const __m512i dl = _mm512_unpacklo_epi8(d, zero), dh = _mm512_unpackhi_epi8(d, zero);
        __m512i fl, fh;
        if constexpr (M == Blend::Normal) {
            fl = alphas(sl), fh = alphas(sh);
        } else {
            fl = alphas(dl), fh = alphas(dh);
            kept = _mm512_testn_epi32_mask(s, k.opaque);
        }
        const __m512i il = _mm512_sub_epi16(k.full, fl), ih = _mm512_sub_epi16(k.full, fh);
        if constexpr (M == Blend::Normal) {
            // F = (a, a, a, 255): the alpha lanes (every fourth 16-bit lane) take 255.
            constexpr __mmask32 kAlphaLanes = 0x88888888u;
            fl = _mm512_mask_blend_epi16(kAlphaLanes, fl, k.full);
            fh = _mm512_mask_blend_epi16(kAlphaLanes, fh, k.full);
        }
        const __m512i ol = div255(_mm512_add_epi16(_mm512_mullo_epi16(sl, fl), _mm512_mullo_epi16(dl, il)));
        const __m512i oh = div255(_mm512_add_epi16(_mm512_mullo_epi16(sh, fh), _mm512_mullo_epi16(dh, ih)));
        o = _mm512_packus_epi16(ol, oh);
    }
    // keep ? d : o, bit by bit, and d where the source is clear and kept.
    return _mm512_mask_mov_epi32(_mm512_ternarylogic_epi32(keep, d, o, 0xCA), kept, d);
}

// avx2::SteppedGroups sixteen lanes at a time: the groups of four rows of
// four pixels at most, or sixteen pixels of one row. With RowColours the
// frame's rows are each one colour, looked up by texel row in `colours`
// (avx2::shade_row_colours), the exact mapping's texels shaded as blend16
// shades them: the same source either way.
template <bool RowColours>
class SteppedRows {
public:
    VL_AVX512_ROWS SteppedRows(const Placement& pl, const ShortRowSteps& steps, const avx2::GroupMapper& exact,
                               const std::int32_t* colours, __m512i shade)
        : pl_(pl), steps_(steps), exact_(exact), colours_(colours), shade_(shade),
          two_e_x_(_mm512_set1_epi32(2 * steps.e_x)), two_e_y_(_mm512_set1_epi32(2 * steps.e_y)),
          fraction_(_mm512_set1_epi32(steps.fraction)), edge_x0_(_mm512_set1_epi32(steps.edge_x0)),
          edge_x1_(_mm512_set1_epi32(steps.edge_x1)), edge_y0_(_mm512_set1_epi32(steps.edge_y0)),
          edge_y1_(_mm512_set1_epi32(steps.edge_y1)), width_(_mm512_set1_epi32(exact.width())),
          along_x_(_mm512_set1_epi32(steps.along_x)), along_y_(_mm512_set1_epi32(steps.along_y)),
          down_x_(_mm512_set1_epi32(steps.down_x)), down_y_(_mm512_set1_epi32(steps.down_y)),
          shift_(_mm_cvtsi32_si128(steps.q)), texels_(exact.texels()) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps.start_x));
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps.start_y));
        // Lanes 0 to 3 of each of four rows start as lanes 0 to 3 of the box's top row.
        starts_x_ = four_times(_mm256_castsi256_si128(x)), starts_y_ = four_times(_mm256_castsi256_si128(y));
        // Along one row, lanes 8 to 15 start eight steps past lanes 0 to 7, in
        // the same arithmetic modulo 2^32 that steps from group to group.
        const __m256i eight_x = _mm256_set1_epi32(static_cast<std::int32_t>(ShortRowSteps::wrap(steps.along_x) * 8u));
        const __m256i eight_y = _mm256_set1_epi32(static_cast<std::int32_t>(ShortRowSteps::wrap(steps.along_y) * 8u));
        row_x_ = joined(x, _mm256_add_epi32(x, eight_x));
        row_y_ = joined(y, _mm256_add_epi32(y, eight_y));
    }

    // Four rows' numbers (py, px0, n) in lanes 0 to 11, rows past `count`
    // (1 to 4) 0: no pixels.
    VL_AVX512_ROWS static VL_GROUP_INLINE __m512i numbers(const TurnedRow* rows, int count) {
        static_assert(sizeof(TurnedRow) == 12, "rows are read as three ints each");
        return _mm512_maskz_loadu_epi32(first_lanes(3 * count), rows);
    }
    // Whether every row of four has four pixels at most.
    VL_AVX512_ROWS static VL_GROUP_INLINE bool fit(__m512i numbers) {
        return _mm512_mask_cmpgt_epi32_mask(0x924, numbers, _mm512_set1_epi32(4)) == 0;
    }

    // The texels of four rows (`count` of them, 1 to 4) from their numbers,
    // row j's in the 128-bit lane j; `lanes` gets the lanes in the rows.
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i four(const TurnedRow* rows, int count, __m512i v, __mmask16& lanes) const {
        // Number i of row j in each of the row's four lanes.
        const auto spread = [&](int i) VL_AVX512_ROWS {
            const __m512i row = _mm512_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3, 6, 6, 6, 6, 9, 9, 9, 9);
            return _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_add_epi32(row, _mm512_set1_epi32(i)), v);
        };
        const __m512i py = spread(0), px = spread(1), n = spread(2);
        lanes = _mm512_cmpgt_epi32_mask(n, _mm512_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3));
        const __m512i lx = _mm512_add_epi32(
            starts_x_, _mm512_add_epi32(_mm512_mullo_epi32(px, along_x_), _mm512_mullo_epi32(py, down_x_)));
        const __m512i ly = _mm512_add_epi32(
            starts_y_, _mm512_add_epi32(_mm512_mullo_epi32(px, along_y_), _mm512_mullo_epi32(py, down_y_)));
        const __mmask16 close = near(lx, ly, lanes);
        __m512i s;
        if constexpr (RowColours) {
            // Lane 0's texel row worked out again from the row's numbers: the
            // colours' load need not wait for the lanes.
            s = by_row(lx, ly, lanes, lane0_row(rows[0].px0, rows[0].py));
        } else {
            s = gather(lx, ly, inside(lx, ly, lanes));
        }
        if (close == 0) return s;
        // The rows with a lane near a texel's edge are mapped exactly; the
        // others' lanes are the exact mapping's already.
        for (int j = 0; j < count; ++j) {
            const auto row_lanes = static_cast<__mmask16>(0xFu << (4 * j));
            if ((close & row_lanes) == 0) continue;
            const Placement::Row r = pl_.row(rows[j].py + 0.5);
            const __m128i e = exact_.texels(_mm256_set1_pd(r.sdy), _mm256_set1_pd(r.cdy), rows[j].px0);
            s = _mm512_mask_mov_epi32(s, static_cast<__mmask16>(row_lanes & lanes), shaded(four_times(e)));
        }
        return s;
    }

    // The texels under the centres px + 0.5 ... px + 15.5 of row py, in the
    // first m lanes (1 to 16; the others clear).
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i row(int py, int px, int m) const {
        const __mmask16 lanes = first_lanes(m);
        const __m512i lx = _mm512_add_epi32(row_x_, _mm512_set1_epi32(steps_.to_x(px, py)));
        const __m512i ly = _mm512_add_epi32(row_y_, _mm512_set1_epi32(steps_.to_y(px, py)));
        if (near(lx, ly, lanes)) {
            const Placement::Row r = pl_.row(py + 0.5);
            const __m256d sdy = _mm256_set1_pd(r.sdy), cdy = _mm256_set1_pd(r.cdy);
            alignas(64) std::int32_t got[16] = {};
            for (int i = 0; i < m; i += 4)
                _mm_store_si128(reinterpret_cast<__m128i*>(got + i), exact_.texels(sdy, cdy, px + i));
            return _mm512_maskz_mov_epi32(lanes, shaded(_mm512_load_si512(got)));
        }
        if constexpr (RowColours) return by_row(lx, ly, lanes, lane0_row(px, py));
        else return gather(lx, ly, inside(lx, ly, lanes));
    }

private:
    // The whole parts of the lanes' coordinates.
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i whole(__m512i l) const { return _mm512_maskz_sra_epi32(0xFFFF, l, shift_); }
    // Lane 0's texel row at (px, py), in the lanes' arithmetic.
    int lane0_row(int px, int py) const {
        const std::uint32_t ly = ShortRowSteps::wrap(steps_.start_y[0]) + ShortRowSteps::wrap(steps_.to_y(px, py));
        return static_cast<std::int32_t>(ly) >> steps_.q;
    }
    // The lanes in `lanes` that lie near a texel's edge.
    VL_AVX512_ROWS VL_GROUP_INLINE __mmask16 near(__m512i lx, __m512i ly, __mmask16 lanes) const {
        return _mm512_mask_cmpgt_epi32_mask(lanes, two_e_x_, _mm512_and_si512(lx, fraction_)) |
               _mm512_mask_cmpgt_epi32_mask(lanes, two_e_y_, _mm512_and_si512(ly, fraction_));
    }
    VL_AVX512_ROWS VL_GROUP_INLINE __mmask16 across(__m512i lx, __mmask16 lanes) const {
        return _mm512_mask_cmpgt_epi32_mask(_mm512_mask_cmpgt_epi32_mask(lanes, lx, edge_x0_), edge_x1_, lx);
    }
    VL_AVX512_ROWS VL_GROUP_INLINE __mmask16 inside(__m512i lx, __m512i ly, __mmask16 lanes) const {
        const __mmask16 below_top = _mm512_mask_cmpgt_epi32_mask(across(lx, lanes), ly, edge_y0_);
        return _mm512_mask_cmpgt_epi32_mask(below_top, edge_y1_, ly);
    }
    // The texels of the lanes inside, the others clear.
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i gather(__m512i lx, __m512i ly, __mmask16 inside) const {
        const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(whole(ly), width_), whole(lx));
        return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, at, texels_, 4);
    }
    // avx2::SteppedGroups::by_row for sixteen lanes: the eight colours from
    // three rows above `row0`'s, permuted into the lanes, where every lane
    // across the region's columns lies among them (four rows of the rain
    // reach three texel rows or so); gathered by row otherwise.
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i by_row(__m512i lx, __m512i ly, __mmask16 lanes, int row0) const {
        const __mmask16 over = across(lx, lanes);
        const __m512i iy = whole(ly);
        const int first = std::min(std::max(row0 - 3, row0_ - 8), row1_);
        const __m512i lane = _mm512_sub_epi32(iy, _mm512_set1_epi32(first));
        if (_mm512_mask_test_epi32_mask(over, lane, _mm512_set1_epi32(~7)) == 0) {
            const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours_ + first));
            return _mm512_maskz_permutexvar_epi32(over, lane, _mm512_maskz_broadcast_i64x4(0xFF, eight));
        }
        return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside(lx, ly, lanes), iy, colours_, 4);
    }
    // Texels as the lanes hold them: shaded where the colours are.
    VL_AVX512_ROWS VL_GROUP_INLINE __m512i shaded(__m512i s) const {
        if constexpr (!RowColours) return s;
        return shade16(s, shade_);
    }

    const Placement& pl_;
    const ShortRowSteps& steps_;
    const avx2::GroupMapper& exact_;
    const std::int32_t* colours_;
    __m512i shade_;
    __m512i two_e_x_, two_e_y_, fraction_, edge_x0_, edge_x1_, edge_y0_, edge_y1_, width_;
    __m512i along_x_, along_y_, down_x_, down_y_;
    __m512i starts_x_, starts_y_, row_x_, row_y_;
    // The region's first and last texel rows.
    int row0_ = (steps_.edge_y0 + 1) >> steps_.q, row1_ = (steps_.edge_y1 >> steps_.q) - 1;
    __m128i shift_;
    const int* texels_;
};

// avx2::blend_stepped_short_rows four rows at a time: the rows of four pixels
// at most, four together, one in each 128-bit lane (blend16 works within
// them); a longer row sixteen pixels at a time. A clear texel gives back the
// destination under every blend that comes here, so the picture need be
// read and written only where a texel has any alpha. No two rows share a
// pixel, lanes past a row's end included.
template <Blend M, bool Shaded, bool RowColours = false>
VL_AVX512_ROWS void blend_stepped_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t,
                                             const ShortRowSteps& plan, const TurnedRow* rows, int count,
                                             const Shade& sh, unsigned writes, bool alpha_test,
                                             const std::int32_t* colours = nullptr) {
    static_assert(!(Shaded && RowColours), "row colours come shaded");
    const avx2::GroupMapper exact(pl, t);
    const __m512i shade = four_times(sse2::shade_lanes(sh));
    const __m512i unwritten = _mm512_set1_epi32(static_cast<int>(unwritten_bytes(writes)));
    const SteppedRows<RowColours> steps(pl, plan, exact, colours, shade);
    const Blend16Constants k = kept_blend16_constants();
    const auto at = [&](int py, int px) {
        return picture + (static_cast<std::size_t>(py) * kPictureWidth + static_cast<std::size_t>(px)) * 4;
    };
    // A row of any length, sixteen pixels at a time.
    const auto one = [&](const TurnedRow& row) VL_AVX512_ROWS {
        for (int i = 0; i < row.n; i += 16) {
            const int px = row.px0 + i;
            const __m512i sv = steps.row(row.py, px, std::min(16, row.n - i));
            const __mmask16 live = _mm512_test_epi32_mask(sv, k.opaque);
            if (live == 0) continue;
            std::uint8_t* const d = at(row.py, px);
            _mm512_mask_storeu_epi32(
                d, live, blend16<M, Shaded>(sv, _mm512_maskz_loadu_epi32(live, d), shade, unwritten, alpha_test, k));
        }
    };
    // The four groups of sv blended over the four pixels at d0 to d3, the
    // pixels of each group in `lanes` or all of them.
    const auto blend_four = [&]<bool Whole>(__m512i sv, std::uint8_t* d0, std::uint8_t* d1, std::uint8_t* d2,
                                            std::uint8_t* d3, __mmask16 lanes) VL_AVX512_ROWS {
        const auto m0 = static_cast<__mmask8>(lanes & 0xF), m1 = static_cast<__mmask8>(lanes >> 4 & 0xF);
        const auto m2 = static_cast<__mmask8>(lanes >> 8 & 0xF), m3 = static_cast<__mmask8>(lanes >> 12);
        const auto load = [](const std::uint8_t* d, __mmask8 m) VL_AVX512_ROWS {
            return Whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)) : _mm_maskz_loadu_epi32(m, d);
        };
        const auto store = [](std::uint8_t* d, __mmask8 m, __m128i v) VL_AVX512_ROWS {
            if constexpr (Whole) _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            else _mm_mask_storeu_epi32(d, m, v);
        };
        const __m256i lo = _mm256_inserti32x4(_mm256_castsi128_si256(load(d0, m0)), load(d1, m1), 1);
        const __m256i hi = _mm256_inserti32x4(_mm256_castsi128_si256(load(d2, m2)), load(d3, m3), 1);
        const __m512i out = blend16<M, Shaded>(sv, joined(lo, hi), shade, unwritten, alpha_test, k);
        store(d0, m0, _mm512_maskz_extracti32x4_epi32(0xF, out, 0));
        store(d1, m1, _mm512_maskz_extracti32x4_epi32(0xF, out, 1));
        store(d2, m2, _mm512_maskz_extracti32x4_epi32(0xF, out, 2));
        store(d3, m3, _mm512_maskz_extracti32x4_epi32(0xF, out, 3));
    };
    for (int k4 = 0; k4 < count;) {
        const int r = std::min(4, count - k4);
        const TurnedRow* const four = rows + k4;
        const __m512i numbers = SteppedRows<RowColours>::numbers(four, r);
        if (!SteppedRows<RowColours>::fit(numbers)) {
            one(four[0]);
            ++k4;
            continue;
        }
        k4 += r;
        __mmask16 lanes;
        const __m512i sv = steps.four(four, r, numbers, lanes);
        const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, sv, k.opaque);
        if (live == 0) continue;
        std::uint8_t* const d0 = at(four[0].py, four[0].px0);
        std::uint8_t* const d1 = at(four[r > 1].py, four[r > 1].px0);
        std::uint8_t* const d2 = at(four[r > 2 ? 2 : 0].py, four[r > 2 ? 2 : 0].px0);
        std::uint8_t* const d3 = at(four[r > 3 ? 3 : 0].py, four[r > 3 ? 3 : 0].px0);
        // Four whole groups in the picture's rows are read and written whole,
        // as the lanes past a row's end and the clear ones give back what they
        // read: the processor stores four pixels under a mask several times
        // as slowly. Others only where a texel has any alpha.
        if (r == 4 && _mm512_mask_cmpgt_epi32_mask(0x492, numbers, _mm512_set1_epi32(kPictureWidth - 4)) == 0)
            blend_four.template operator()<true>(sv, d0, d1, d2, d3, 0xFFFF);
        else
            blend_four.template operator()<false>(sv, d0, d1, d2, d3, live);
    }
}

// avx2::blend_short_rows with the stepped rows four at a time; the rows it
// lists unstepped are AVX2's.
template <Blend M, bool Shaded>
VL_AVX512_ROWS void blend_short_rows(std::uint8_t* picture, const Placement& pl, const TexelRegion& t,
                                     const TurnedRow* rows, int count, const RowBox& box, const Shade& sh,
                                     unsigned writes, bool alpha_test, const std::int32_t* row_colours) {
    ShortRowSteps plan;
    if (rows[count / 2].n <= 4 && plan.plan(pl, t, count, box)) {
        if (row_colours && t.y1 <= avx2::kMaxRowColours) {
            alignas(32) std::int32_t table[avx2::kRowColoursTable];
            const std::int32_t* const colours = avx2::shade_row_colours(table, row_colours, t, sh);
            blend_stepped_short_rows<M, false, true>(picture, pl, t, plan, rows, count, sh, writes, alpha_test,
                                                     colours);
            return;
        }
        blend_stepped_short_rows<M, Shaded>(picture, pl, t, plan, rows, count, sh, writes, alpha_test);
        return;
    }
    avx2::blend_listed_short_rows<M, Shaded>(picture, pl, t, rows, count, sh, writes, alpha_test);
}

}  // namespace vl::raster::avx512
#endif
