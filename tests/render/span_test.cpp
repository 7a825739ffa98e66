// The renderer's span kernels against put(), pixel by pixel: every blend,
// the alpha test, write masks and shades, over spans of every length from
// every start, so the groups of eight, the groups of four and the last few
// pixels all run; and turned rows' texels against texel_at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/assets.h"
#include "runtime/random.h"
#include "runtime/raster_span.h"

namespace vl::raster {
namespace {

// Bytes with what the kernels treat specially: runs of clear texels (whole
// groups are skipped), runs of opaque ones (whole groups are the source), and
// everything between.
std::vector<std::uint8_t> pixels(Random& rng, int n) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(i * 4 + c)] = static_cast<std::uint8_t>(rng.integer(0, 255));
        const int kind = static_cast<int>(rng.integer(0, 3));
        // Clear and opaque in runs of ten, so some groups are clear or
        // opaque throughout.
        const int run = (i / 10) % 4;
        v[static_cast<std::size_t>(i * 4 + 3)] =
            run == 1 ? 0
            : run == 3 ? 255
                       : static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : rng.integer(1, 254));
    }
    return v;
}

std::string where(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got) {
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i])
            return "pixel " + std::to_string(i / 4) + " channel " + std::to_string(i % 4) + ": want " +
                   std::to_string(want[i]) + ", got " + std::to_string(got[i]);
    return "";
}

constexpr Blend kBlends[] = {Blend::Replace, Blend::Normal, Blend::Masked};
constexpr unsigned kWrites[] = {0xF, 0x8, 0x7, 0x5};
const Shade kShades[] = {{}, {255, 255, 255, 100}, {200, 40, 255, 180}, {0, 0, 0, 0}};

TEST(Span, BlendedSpansArePutPixelByPixel) {
    Random rng(11);
    int cases = 0;
    for (Blend blend : kBlends)
        for (bool alpha_test : {false, true})
            for (unsigned writes : kWrites)
                for (const Shade& sh : kShades)
                    for (int start = 0; start < 4; ++start)
                        for (int n = 0; start + n <= 44; ++n) {
                            // Fresh pixels for every case, so the rounding meets many sums.
                            const auto src = pixels(rng, 48), dst = pixels(rng, 48);
                            // What the span gives, and each vector width on its own (the span
                            // uses the widest the processor has).
                            auto want = dst, got = dst, four = dst, eight = dst;
                            const std::size_t at = static_cast<std::size_t>(start) * 4;
                            with_blend(blend, [&](auto mode) {
                                constexpr Blend M = decltype(mode)::value;
                                for (int i = start; i < start + n; ++i)
                                    put_shaded<M>(&want[static_cast<std::size_t>(i) * 4],
                                                  &src[static_cast<std::size_t>(i) * 4], !sh.identity(), sh, writes,
                                                  alpha_test);
                                blend_span<M>(&got[at], &src[at], n, sh, writes, alpha_test);
#if defined(__SSE2__)
                                if (sh.identity()) sse2::blend_rest<M, false>(&four[at], &src[at], 0, n, sh, writes, alpha_test);
                                else sse2::blend_rest<M, true>(&four[at], &src[at], 0, n, sh, writes, alpha_test);
#else
                                four = want;
#endif
#if defined(VL_RASTER_AVX2)
                                if (!avx2::available()) eight = want;
                                else if (sh.identity()) avx2::blend_groups<M, false>(&eight[at], &src[at], n, sh, writes, alpha_test);
                                else avx2::blend_groups<M, true>(&eight[at], &src[at], n, sh, writes, alpha_test);
#else
                                eight = want;
#endif
                            });
                            const std::string what = "blend " + std::to_string(static_cast<int>(blend)) + " test " +
                                                     std::to_string(alpha_test) + " writes " + std::to_string(writes) +
                                                     " shade " + std::to_string(sh.r) + "," + std::to_string(sh.g) +
                                                     "," + std::to_string(sh.b) + "," + std::to_string(sh.a) +
                                                     " from " + std::to_string(start) + " for " + std::to_string(n);
                            ASSERT_EQ(where(want, got), "") << what;
                            ASSERT_EQ(where(want, four), "") << "by fours, " << what;
                            ASSERT_EQ(where(want, eight), "") << "by eights, " << what;
                            ++cases;
                        }
    EXPECT_GT(cases, 1000);
}

#if defined(__SSE2__)
TEST(Span, Div255ByShiftsIsTheQuotientOfEveryProduct) {
    // The web build's division, checked here on every value a blend divides
    // (up to 255 * 255), eight lanes at a time.
    for (int x = 0; x <= 255 * 255; x += 8) {
        alignas(16) std::uint16_t in[8], out[8];
        for (int k = 0; k < 8; ++k) in[k] = static_cast<std::uint16_t>(std::min(x + k, 255 * 255));
        _mm_store_si128(reinterpret_cast<__m128i*>(out),
                        sse2::div255_by_shifts(_mm_load_si128(reinterpret_cast<const __m128i*>(in))));
        for (int k = 0; k < 8; ++k) ASSERT_EQ(out[k], div255(in[k])) << in[k];
    }
}
#endif

TEST(Span, LongClearStretchesArePassedOverExactly) {
    // Rows like the background's: long clear stretches between short shapes,
    // ending anywhere relative to the groups of eight and thirty-two.
    Random rng(15);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = static_cast<int>(rng.integer(40, 300));
        auto src = pixels(rng, n);
        const auto dst = pixels(rng, n);
        for (int i = 0; i < n; ++i)
            if (i % 97 > 3 && i % 97 < 90 - trial % 50) src[static_cast<std::size_t>(i) * 4 + 3] = 0;
        const Blend blend = kBlends[trial % 3];
        const bool alpha_test = trial % 2 == 1;
        const Shade& sh = kShades[trial % 4];
        // The span over one row, and over two rows that take the same texels.
        auto want = dst, got = dst, two = dst;
        two.insert(two.end(), dst.begin(), dst.end());
        const std::ptrdiff_t at[2] = {0, static_cast<std::ptrdiff_t>(dst.size())};
        with_blend(blend, [&](auto mode) {
            constexpr Blend M = decltype(mode)::value;
            for (int i = 0; i < n; ++i)
                put_shaded<M>(&want[static_cast<std::size_t>(i) * 4], &src[static_cast<std::size_t>(i) * 4],
                              !sh.identity(), sh, 0xF, alpha_test);
            blend_span<M>(got.data(), src.data(), n, sh, 0xF, alpha_test);
            blend_rows<M>(two.data(), at, 2, src.data(), n, sh, 0xF, alpha_test);
        });
        ASSERT_EQ(where(want, got), "") << "trial " << trial << ", " << n << " pixels";
        for (int r = 0; r < 2; ++r)
            ASSERT_EQ(where(want, std::vector<std::uint8_t>(two.begin() + at[r], two.begin() + at[r] + at[1])), "")
                << "row " << r << " of two, trial " << trial;
    }
}

TEST(Span, RowsTakingTheSameTexelsArePutRowByRow) {
    // One span of texels over several rows, each row with its own pixels:
    // every row must come out as if the span were written over it alone.
    // The shades include tints and alphas that take the opaque groups'
    // shortcuts, and a tint that leaves the alpha as it is.
    const Shade shades[] = {{}, {255, 255, 255, 100}, {200, 40, 255, 180}, {0, 0, 0, 0}, {90, 255, 30, 255}};
    Random rng(16);
    for (Blend blend : kBlends)
        for (bool alpha_test : {false, true})
            for (unsigned writes : kWrites)
                for (const Shade& sh : shades)
                    for (int rows = 1; rows <= 3; ++rows)
                        for (int n = 0; n <= 44; ++n) {
                            constexpr std::size_t kStride = 48 * 4;
                            std::ptrdiff_t at[3];
                            for (int r = 0; r < rows; ++r) at[r] = static_cast<std::ptrdiff_t>(r * kStride);
                            const auto src = pixels(rng, 48), dst = pixels(rng, 48 * rows);
                            auto want = dst, got = dst, four = dst, eight = dst, sixteen = dst;
                            with_blend(blend, [&](auto mode) {
                                constexpr Blend M = decltype(mode)::value;
                                for (int r = 0; r < rows; ++r)
                                    for (int i = 0; i < n; ++i)
                                        put_shaded<M>(&want[r * kStride + static_cast<std::size_t>(i) * 4],
                                                      &src[static_cast<std::size_t>(i) * 4], !sh.identity(), sh, writes,
                                                      alpha_test);
                                blend_rows<M>(got.data(), at, rows, src.data(), n, sh, writes, alpha_test);
                            });
                            if (blend != Blend::Normal) {
                                ASSERT_EQ(where(want, got), "")
                                    << "blend " << static_cast<int>(blend) << " test " << alpha_test;
                                continue;
                            }
#if defined(__SSE2__)
                            if (sh.identity()) sse2::normal_rows<false>(four.data(), at, rows, src.data(), 0, n, sh, writes);
                            else sse2::normal_rows<true>(four.data(), at, rows, src.data(), 0, n, sh, writes);
#else
                            four = want;
#endif
#if defined(VL_RASTER_AVX2)
                            if (!avx2::available()) eight = want;
                            else if (sh.identity()) avx2::normal_rows<false>(eight.data(), at, rows, src.data(), n, sh, writes);
                            else avx2::normal_rows<true>(eight.data(), at, rows, src.data(), n, sh, writes);
#else
                            eight = want;
#endif
#if defined(VL_RASTER_AVX512)
                            if (!avx512::available()) sixteen = want;
                            else if (sh.identity()) avx512::normal_rows<false>(sixteen.data(), at, rows, src.data(), n, sh, writes);
                            else avx512::normal_rows<true>(sixteen.data(), at, rows, src.data(), n, sh, writes);
#else
                            sixteen = want;
#endif
                            const std::string what = "writes " + std::to_string(writes) + " shade " + std::to_string(sh.r) +
                                                     "," + std::to_string(sh.g) + "," + std::to_string(sh.b) + "," +
                                                     std::to_string(sh.a) + ", " + std::to_string(rows) + " rows of " +
                                                     std::to_string(n);
                            ASSERT_EQ(where(want, got), "") << what;
                            ASSERT_EQ(where(want, four), "") << "by fours, " << what;
                            ASSERT_EQ(where(want, eight), "") << "by eights, " << what;
                            ASSERT_EQ(where(want, sixteen), "") << "by sixteens, " << what;
                        }
}

TEST(Span, RowsTakingTheSameTexelsStartAnywhereInACacheLine) {
    // The widest kernels write a row's first pixels up to a cache line
    // boundary as a group of their own: rows from every pixel of a line,
    // long enough for that group, whole groups and the last few pixels.
    constexpr std::size_t kStride = 64 * 4;  // rows a whole number of lines apart, as the frame's
    const Shade shades[] = {{}, {200, 40, 255, 180}, {90, 255, 30, 255}};
    Random rng(17);
    // Room for the rows from a line boundary found in the first 64 bytes.
    const auto placed = [](std::vector<std::uint8_t>& v, int start) {
        const auto off = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(v.data()) % 64);
        return v.data() + (64 - off) % 64 + static_cast<std::size_t>(start) * 4;
    };
    for (unsigned writes : {0xFu, 0x7u})
        for (const Shade& sh : shades)
            for (int start = 0; start < 16; ++start)
                for (int n = 0; n <= 48; ++n) {
                    const auto src = pixels(rng, 48), dst = pixels(rng, 2 * 64 + 16);
                    std::vector<std::uint8_t> want(dst.size() + 64), got(dst.size() + 64);
                    std::uint8_t *const w = placed(want, start), *const g = placed(got, start);
                    std::copy_n(dst.data(), 2 * kStride, w);
                    std::copy_n(dst.data(), 2 * kStride, g);
                    const std::ptrdiff_t at[2] = {0, static_cast<std::ptrdiff_t>(kStride)};
                    for (int r = 0; r < 2; ++r)
                        for (int i = 0; i < n; ++i)
                            put_shaded<Blend::Normal>(w + at[r] + i * 4, &src[static_cast<std::size_t>(i) * 4],
                                                      !sh.identity(), sh, writes, false);
                    NormalRows(sh, writes, false)(g, at, 2, src.data(), n);
                    const std::vector<std::uint8_t> wanted(w, w + 2 * kStride), written(g, g + 2 * kStride);
                    ASSERT_EQ(where(wanted, written), "")
                        << "writes " << writes << " shade " << sh.r << "," << sh.a << " from " << start << " for " << n;
                }
}

TEST(Span, ColourSpansAndCopiesArePixelByPixel) {
    Random rng(12);
    for (int n = 0; n <= 44; ++n) {
        const auto dst = pixels(rng, 48), src = pixels(rng, 48);
        for (int a : {0, 1, 128, 255})
            for (unsigned writes : kWrites)
                for (Blend blend : kBlends)
                    for (bool alpha_test : {false, true}) {
                        auto want = dst, got = dst;
                        with_blend(blend, [&](auto mode) {
                            constexpr Blend M = decltype(mode)::value;
                            for (int i = 0; i < n; ++i)
                                put<M>(&want[static_cast<std::size_t>(i) * 4], 30, 200, 90, a, writes, alpha_test);
                            fill_span<M>(got.data(), n, 30, 200, 90, a, writes, alpha_test);
                        });
                        ASSERT_EQ(where(want, got), "") << "fill, blend " << static_cast<int>(blend) << " alpha " << a
                                                        << " writes " << writes << " for " << n;
                        // Blending off (or an opaque colour) stores the written channels.
                        want = dst, got = dst;
                        for (int i = 0; i < n; ++i) put<Blend::Replace>(&want[static_cast<std::size_t>(i) * 4], 30, 200, 90, a, writes, false);
                        store_span(got.data(), n, 30, 200, 90, a, writes);
                        ASSERT_EQ(where(want, got), "") << "store, alpha " << a << " writes " << writes << " for " << n;
                    }
        // The view's copies: colour as it is, alpha opaque, forwards and mirrored.
        std::vector<std::uint8_t> forward(dst), mirrored(dst), want_f(dst), want_m(dst);
        for (int i = 0; i < n; ++i) {
            std::memcpy(&want_f[static_cast<std::size_t>(i) * 4], &src[static_cast<std::size_t>(i) * 4], 4);
            std::memcpy(&want_m[static_cast<std::size_t>(i) * 4], &src[static_cast<std::size_t>(44 - i) * 4], 4);
            want_f[static_cast<std::size_t>(i) * 4 + 3] = want_m[static_cast<std::size_t>(i) * 4 + 3] = 255;
        }
        copy_opaque(forward.data(), src.data(), n);
        copy_opaque_reversed(mirrored.data(), &src[44 * 4], n);
        ASSERT_EQ(where(want_f, forward), "") << "copy for " << n;
        ASSERT_EQ(where(want_m, mirrored), "") << "mirrored copy for " << n;
        // The alpha put aside (the frame made opaque) and back again; the
        // span and the four-wide kernels on their own.
        std::vector<std::uint8_t> want_split(dst), want_merged(dst), want_alpha(48, 7);
        for (int i = 0; i < n; ++i) {
            const std::size_t p = static_cast<std::size_t>(i) * 4;
            want_alpha[static_cast<std::size_t>(i)] = dst[p + 3];
            want_split[p + 3] = 255;
            std::memcpy(&want_merged[p], &src[p], 3);
            want_merged[p + 3] = dst[p + 3];
        }
        for (bool by_fours : {false, true}) {
#if !defined(__SSE2__)
            if (by_fours) continue;
#endif
            std::vector<std::uint8_t> split(dst), merged(dst), alpha(48, 7);
            int done = 0;
#if defined(__SSE2__)
            if (by_fours) done = sse2::split_alpha_groups(split.data(), alpha.data(), n);
#endif
            split_alpha(&split[static_cast<std::size_t>(done) * 4], &alpha[static_cast<std::size_t>(done)], n - done);
            done = 0;
#if defined(__SSE2__)
            if (by_fours) done = sse2::merge_alpha_groups(merged.data(), src.data(), alpha.data(), n);
#endif
            const std::size_t at = static_cast<std::size_t>(done) * 4;
            merge_alpha(&merged[at], &src[at], &alpha[static_cast<std::size_t>(done)], n - done);
            const std::string how = std::string(by_fours ? "by fours" : "span") + " for " + std::to_string(n);
            ASSERT_EQ(where(want_split, split), "") << "split, " << how;
            ASSERT_EQ(where(want_alpha, alpha), "") << "alphas put aside, " << how;
            ASSERT_EQ(where(want_merged, merged), "") << "merged, " << how;
        }
    }
}

#if defined(__SSE2__)
TEST(Span, GlyphRowsAreTheirTexelsPutPixelByPixel) {
    // A glyph of n columns and three rows at the end of picture rows with
    // `room` pixels left, its coverage ending where its last row does (no
    // byte past it is readable), drawn by the four-wide kernel and by put()
    // of each texel: its colour, alpha the coverage shaded by a8.
    Random rng(16);
    constexpr int kRows = 3;
    for (Blend blend : kBlends)
        for (bool alpha_test : {false, true})
            for (unsigned writes : kWrites)
                for (int a8 : {255, 100})
                    for (int n = 1; n <= 13; ++n)
                        for (int room : {n, n + 1, n + 3, 40}) {
                            const auto picture = pixels(rng, 640 * kRows);
                            std::vector<std::uint8_t> cov(static_cast<std::size_t>(n * kRows));
                            for (auto& c : cov) c = static_cast<std::uint8_t>(rng.integer(0, 3) == 0 ? 0 : rng.integer(0, 255));
                            auto want = picture, got = picture;
                            const std::size_t x0 = static_cast<std::size_t>(640 - room);
                            with_blend(blend, [&](auto mode) {
                                constexpr Blend M = decltype(mode)::value;
                                for (int j = 0; j < kRows; ++j)
                                    for (int i = 0; i < n; ++i) {
                                        const int c = cov[static_cast<std::size_t>(j * n + i)];
                                        put<M>(&want[((static_cast<std::size_t>(j) * 640) + x0 + static_cast<std::size_t>(i)) * 4],
                                               30, 200, 90, a8 == 255 ? c : div255(c * a8), writes, alpha_test);
                                    }
                                sse2::glyph_rows<M>(&got[x0 * 4], cov.data(), static_cast<std::size_t>(n), cov.size(), n, kRows,
                                                    room, 30u | 200u << 8 | 90u << 16, a8, writes, alpha_test);
                            });
                            ASSERT_EQ(where(want, got), "") << "blend " << static_cast<int>(blend) << " test " << alpha_test
                                                            << " writes " << writes << " a8 " << a8 << " for " << n
                                                            << " with room " << room;
                        }
}
#endif

// A w x h frame's colours by row as the registry notes them
// (Frame::row_colours), for a frame whose rows are each one colour.
std::vector<std::int32_t> row_colours_of(const std::vector<std::uint8_t>& rgba, int w, int h) {
    Frame f;
    f.width = w, f.height = h, f.rgba = rgba;
    note_repeated_rows(f);
    EXPECT_EQ(f.row_colours.size(), static_cast<std::size_t>(h + 7));
    return f.row_colours;
}

#if defined(__SSE2__)
// An SSE2 short-row kernel as the others are called: it has no use for rows
// each one colour.
template <auto Kernel>
void ignoring_uniform(std::uint8_t* p, const Placement& pl, const TexelRegion& t, const TurnedRow* rows, int count,
                      const RowBox& box, const Shade& sh, unsigned writes, bool alpha_test, const std::int32_t*) {
    Kernel(p, pl, t, rows, count, box, sh, writes, alpha_test);
}
#endif

// Short rows of a turned frame written by the group kernels against texel_at
// and put(), over a whole picture: rows of 1 to 12 pixels, some running to the
// picture's right edge and on its last row, so groups pair across rows (or go
// four rows a step, the last one to three rows of a draw on their own), lanes
// past a row's end are written back as they were or left out, and the edge
// groups go through a copy. Every kernel the machine can run is checked, not only the
// one chosen for it.
TEST(Span, ShortRowsArePutPixelByPixel) {
    constexpr int W = 640, H = 480, w = 23, h = 17;
    Random rng(13);
    const auto frame = pixels(rng, w * h);
    // And a frame whose rows are each one colour, told so to the kernels.
    auto striped = pixels(rng, w * h);
    for (int i = 0; i < w * h; ++i) std::copy_n(&striped[static_cast<std::size_t>(i / w * w) * 4], 4, &striped[static_cast<std::size_t>(i) * 4]);
    const std::vector<std::int32_t> striped_colours = row_colours_of(striped, w, h);
    using Kernel = void (*)(std::uint8_t*, const Placement&, const TexelRegion&, const TurnedRow*, int, const RowBox&,
                            const Shade&, unsigned, bool, const std::int32_t*);
    struct Variant {
        const char* name;
        Kernel normal, masked, replace;
    };
    std::vector<Variant> variants = {
        {"chosen", blend_short_rows<Blend::Normal>, blend_short_rows<Blend::Masked>, blend_short_rows<Blend::Replace>}};
#if defined(VL_RASTER_AVX2)
    if (avx2::available())
        variants.push_back({"avx2", avx2::blend_short_rows<Blend::Normal, true>,
                            avx2::blend_short_rows<Blend::Masked, true>, avx2::blend_short_rows<Blend::Replace, true>});
#endif
#if defined(VL_RASTER_AVX512)
    if (avx512::available())
        variants.push_back({"avx512", avx512::blend_short_rows<Blend::Normal, true>,
                            avx512::blend_short_rows<Blend::Masked, true>, avx512::blend_short_rows<Blend::Replace, true>});
#endif
#if defined(__SSE2__)
    variants.push_back({"sse2", ignoring_uniform<sse2::blend_short_rows<Blend::Normal, true>>,
                        ignoring_uniform<sse2::blend_short_rows<Blend::Masked, true>>,
                        ignoring_uniform<sse2::blend_short_rows<Blend::Replace, true>>});
#endif
    const std::vector<std::uint8_t> ground = pixels(rng, W * H);
    int covered = 0, edge = 0;
    for (int trial = 0; trial < 96; ++trial) {
        // Every other pair of trials on the striped frame, in rows short
        // enough to be stepped in pairs.
        const bool uniform = trial / 2 % 2 == 1;
        const std::vector<std::uint8_t>& texels = uniform ? striped : frame;
        const TexelRegion t{texels.data(), w, 2, 21, 1, 16};
        Placement pl;
        // Near the right edge and the bottom every other trial.
        const bool corner = trial % 2 == 1;
        ASSERT_TRUE(pl.set(corner ? rng.real(628, 650) : rng.real(0, 640), corner ? rng.real(466, 490) : rng.real(0, 480),
                           rng.real(0, w), rng.real(0, h), rng.real(0.05, 2), rng.real(0.3, 3), rng.real(-360, 360)));
        // Rows about the placement, or ending at the picture's right edge.
        std::vector<TurnedRow> rows;
        for (int py = std::max(0, static_cast<int>(pl.y) - 40); py < std::min(H, static_cast<int>(pl.y) + 40); ++py) {
            const int n = static_cast<int>(rng.integer(1, uniform && py % 9 != 0 ? 4 : 12));
            const int near = std::clamp(static_cast<int>(pl.x + rng.real(-30, 30)), 0, W - n);
            rows.push_back({py, static_cast<int>(rng.integer(0, 2) == 0 ? W - n - rng.integer(0, 3) : near), n});
        }
        const Blend blend = kBlends[trial % 3];
        const bool alpha_test = blend == Blend::Replace || rng.integer(0, 1) == 0;
        const unsigned writes = kWrites[trial % 4];
        const Shade sh = kShades[(trial / 3) % 4].identity() ? Shade{255, 255, 255, 254} : kShades[(trial / 3) % 4];
        auto want = ground;
        for (const TurnedRow& row : rows)
            for (int i = 0; i < row.n; ++i) {
                int ix, iy;
                if (!pl.texel_at(row.px0 + i + 0.5, row.py + 0.5, w, h, ix, iy)) continue;
                if (ix < t.x0 || ix >= t.x1 || iy < t.y0 || iy >= t.y1) continue;
                ++covered;
                edge += row.px0 + 4 > W || row.py == H - 1;
                with_blend(blend, [&](auto mode) {
                    put_shaded<decltype(mode)::value>(&want[(static_cast<std::size_t>(row.py) * W + row.px0 + i) * 4],
                                                      &texels[static_cast<std::size_t>(iy * w + ix) * 4], true, sh, writes,
                                                      alpha_test);
                });
            }
        for (const Variant& v : variants) {
            auto got = ground;
            const Kernel k = blend == Blend::Normal ? v.normal : blend == Blend::Masked ? v.masked : v.replace;
            k(got.data(), pl, t, rows.data(), static_cast<int>(rows.size()), {0, W - 1, 0, H - 1}, sh, writes, alpha_test,
              uniform ? striped_colours.data() : nullptr);
            ASSERT_EQ(where(want, got), "") << v.name << ", trial " << trial << ", blend " << static_cast<int>(blend);
        }
    }
    // The placements do land on the rows, at the edges too.
    EXPECT_GT(covered, 1000);
    EXPECT_GT(edge, 40);
}

#if defined(__SSE2__)
TEST(Span, TurnedViewRowsByFoursArePixelByPixel) {
    // Rows of a view turned by random angles about random centres, some
    // points in the room and some off it on every side: the four-wide
    // groups, then the last few one by one, against each pixel on its own.
    Random rng(17);
    std::vector<std::uint8_t> room(640 * 480 * 4);
    for (auto& b : room) b = static_cast<std::uint8_t>(rng.integer(0, 255));
    std::vector<double> cx(640), sx(640);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = static_cast<int>(rng.integer(0, 640));
        const double angle = rng.real(0, 6.3), scale = rng.real(0.3, 2);
        for (int i = 0; i < n; ++i) cx[static_cast<std::size_t>(i)] = std::cos(angle) * (i - n / 2.0) * scale,
                                    sx[static_cast<std::size_t>(i)] = std::sin(angle) * (i - n / 2.0) * scale;
        const ViewRow r{room.data(), cx.data(), sx.data(), rng.real(-50, 690), rng.real(-50, 530), rng.real(-300, 300),
                        rng.real(-300, 300)};
        std::vector<std::uint8_t> want(640 * 4), got(640 * 4);
        for (std::size_t i = 0; i < want.size(); i += 4) want[i + 3] = got[i + 3] = 255;
        view_row_one_by_one(want.data(), r, 0, n);
        view_row_one_by_one(got.data(), r, sse2::view_row_groups(got.data(), r, n), n);
        ASSERT_EQ(where(want, got), "") << "trial " << trial << ", " << n << " pixels";
    }
}
#endif

// A w x h frame (up to 4096 x 4096) whose opaque texels say where they are.
std::vector<std::uint8_t> located_frame(int w, int h) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* t = &frame[static_cast<std::size_t>((y * w + x) * 4)];
            t[0] = static_cast<std::uint8_t>(x), t[1] = static_cast<std::uint8_t>(y);
            t[2] = static_cast<std::uint8_t>(x >> 8 | (y >> 8) << 4), t[3] = 255;
        }
    return frame;
}

TEST(Span, TurnedRowsGatherTheTexelsTexelAtFinds) {
    constexpr int w = 23, h = 17;
    const std::vector<std::uint8_t> frame = located_frame(w, h);
    // The region drawn: the whole frame, or the opaque box inside it.
    const TexelRegion regions[] = {{frame.data(), w, 0, w, 0, h}, {frame.data(), w, 2, 19, 1, 16}};
    Random rng(14);
    int placed = 0, covered = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Placement pl;
        const double scale = trial % 7 == 0 ? rng.real(-3, -0.05) : rng.real(0.05, 4);
        ASSERT_TRUE(pl.set(rng.real(0, 64), rng.real(0, 64), rng.real(0, w), rng.real(0, h), scale, rng.real(0.1, 3),
                           trial % 5 == 0 ? 90.0 * static_cast<double>(rng.integer(0, 3)) : rng.real(-720, 720)));
        const TexelRegion& t = regions[trial % 2];
        for (int py = 0; py < 64; py += 3) {
            const Placement::Row r = pl.row(py + 0.5);
            const int px0 = static_cast<int>(rng.integer(-4, 40)), n = static_cast<int>(rng.integer(0, 41));
            std::vector<std::uint8_t> want(static_cast<std::size_t>(n) * 4, 0), got(want), one(want), four(want);
            for (int i = 0; i < n; ++i) {
                int ix, iy;
                if (!pl.texel_at(px0 + i + 0.5, py + 0.5, w, h, ix, iy)) continue;
                if (ix < t.x0 || ix >= t.x1 || iy < t.y0 || iy >= t.y1) continue;
                std::memcpy(&want[static_cast<std::size_t>(i) * 4], &frame[static_cast<std::size_t>((iy * w + ix) * 4)], 4);
                ++covered;
            }
            // Its last group is mapped whole: room for n rounded up to four.
            got.resize(static_cast<std::size_t>((n + 3) / 4) * 16);
            gather_row(pl, r, px0, n, t, got.data());
            got.resize(want.size());
            gather_row_one_by_one(pl, r, px0, n, t, one.data());
#if defined(__SSE2__)
            // The SSE2 mapper, whatever path the machine takes.
            four.resize(static_cast<std::size_t>((n + 3) / 4) * 16);
            sse2::GroupMapper(pl, t).gather(r, px0, (n + 3) / 4, four.data());
            four.resize(want.size());
#else
            four = want;
#endif
            ASSERT_EQ(where(want, got), "") << "trial " << trial << " row " << py << " from " << px0;
            ASSERT_EQ(where(want, one), "") << "one by one, trial " << trial << " row " << py << " from " << px0;
            ASSERT_EQ(where(want, four), "") << "by fours, trial " << trial << " row " << py << " from " << px0;
        }
        ++placed;
    }
    EXPECT_GT(covered, 1000);  // the placements do land on the frame
}

// A placement whose position is moved `nudge` ulps, x one way and y the other.
Placement nudged(double x, double y, double ox, double oy, double xs, double ys, double rot, int nudge) {
    for (int i = 0; i < std::abs(nudge); ++i) x = std::nextafter(x, nudge * 1e300), y = std::nextafter(y, -nudge * 1e300);
    Placement pl;
    EXPECT_TRUE(pl.set(x, y, ox, oy, xs, ys, rot));
    return pl;
}

// Long rows are mapped by stepping, which must pick the very texels and
// the very region edges the exact mapping picks: placements that put centres
// within a few ulps of texel edges (whole and half positions, scales of 2 and
// a half, turns just off a quarter), coordinates too large or scales too
// small to step, each nudged by a few ulps, over rows as wide as the picture
// and wider.
TEST(Span, LongTurnedRowsPickTheTexelsOfTheExactMapping) {
    constexpr int w = 300, h = 200;
    const std::vector<std::uint8_t> frame = located_frame(w, h);
    // And a frame whose rows are all alike, a beam's, whose texels are picked by column alone.
    std::vector<std::uint8_t> strip(frame);
    for (int y = 1; y < h; ++y) std::copy_n(frame.begin(), w * 4, strip.begin() + y * w * 4);
    const TexelRegion regions[] = {{frame.data(), w, 0, w, 0, h},
                                   {frame.data(), w, 3, 297, 2, 190},
                                   {strip.data(), w, 0, w, 0, h, strip.data()},
                                   {strip.data(), w, 5, 290, 2, 190, strip.data()}};
    struct Case {
        const char* what;
        double x, y, ox, oy, xs, ys, rot;
    };
    const Case cases[] = {
        {"a beam just off a quarter turn", 320.5, 240.5, 150, 100, 2, 2, 90 + 1e-11},
        {"a beam", 320, 240, 150, 100, 2, 2, 344},
        {"mirrored, just off a quarter turn", 320, 240.5, 150, 100, -2, 2, 90 - 1e-11},
        {"just off a half turn", 400, 300, 0, 0, 1, 1, 180 - 1e-9},
        {"just off unturned, at half scale", 10.25, 5.5, 0, 0, 0.5, 0.5, 1e-9},
        {"just off three quarters", 200, 200, 150, 100, 1.5, 1.5, 270 + 3e-13},
        {"a third, at 45", 320, 240, 150, 100, 1.0 / 3, 3, 45},
        {"huge coordinates", 5e8 + 0.5, 240, 5e8 + 150, 100, 1, 1, 1e-10},
        {"huger still", 3e13 + 0.3, 240, (3e13 + 0.3) / 1.7 + 150, 100, 1.7, 1, -1e-10},
        {"huge and turned", 320, 3e13 + 0.3, 150 - (3e13 + 0.3) / 1.7, 100, 1.7, 1, 90 + 1e-11},
        {"a tiny scale", 320, 240, 150, 100, 1e-6, 1, 1e-9},
        {"a small scale, turned", 320, 240, 150, 100, 1e-3, 0.01, 30},
        {"a huge scale", 320.5, 240.5, 150.5, 100, 1e6, 2, 90 + 1e-11},
    };
    Random rng(31);
    for (const Case& c : cases)
        for (int nudge = -3; nudge <= 3; ++nudge) {
            const Placement pl = nudged(c.x, c.y, c.ox, c.oy, c.xs, c.ys, c.rot, nudge);
            for (const TexelRegion* t : {&regions[(nudge + 3) % 2], &regions[2 + (nudge + 3) % 2]}) {
                for (int py = 0; py < 480; py += 5) {
                    const Placement::Row r = pl.row(py + 0.5);
                    const bool whole = py % 2 == 0;
                    const int px0 = whole ? -8 : static_cast<int>(rng.integer(-8, 600));
                    const int n = whole ? 656 : static_cast<int>(rng.integer(20, 656 - 8 - px0));
                    std::vector<std::uint8_t> want(static_cast<std::size_t>(n) * 4, 0);
                    for (int i = 0; i < n; ++i) {
                        int ix, iy;
                        if (!pl.texel_at(px0 + i + 0.5, py + 0.5, w, h, ix, iy)) continue;
                        if (ix < t->x0 || ix >= t->x1 || iy < t->y0 || iy >= t->y1) continue;
                        std::memcpy(&want[static_cast<std::size_t>(i) * 4], &t->rgba[static_cast<std::size_t>((iy * w + ix) * 4)], 4);
                    }
                    std::vector<std::uint8_t> got(static_cast<std::size_t>((n + 3) / 4) * 16);
                    gather_row(pl, r, px0, n, *t, got.data());
                    got.resize(want.size());
                    ASSERT_EQ(where(want, got), "") << c.what << (t->alike ? ", rows alike" : "") << ", nudged " << nudge
                                                    << ", row " << py << " from " << px0;
                }
            }
        }
}

// Short rows are stepped from row to row where a draw has enough of them,
// which must pick the very texels and region edges the exact mapping picks:
// narrow placements like the rain's, on whole and half positions and turns
// just off a quarter, each nudged by a few ulps, with rows of 1 to 4 pixels
// (and a few longer) cut anywhere from the covered spans, some at the
// picture's right edge; and placements too large or too small to step,
// which are mapped exactly. Every kernel the machine can run is checked.
TEST(Span, ShortTurnedRowsPickTheTexelsOfTheExactMapping) {
    constexpr int W = 640, H = 480, w = 30, h = 40;
    const std::vector<std::uint8_t> located = located_frame(w, h);
    // Rows each one colour, told so to the kernels, which then shade each
    // texel row's colour once: its colour says which row it is, its alpha
    // is 0 on a few rows so some shaded lanes are clear.
    std::vector<std::uint8_t> striped(located.size());
    for (int i = 0; i < w * h; ++i) {
        const int y = i / w;
        const std::uint8_t c[4] = {static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(255 - y),
                                   static_cast<std::uint8_t>(y * 37), static_cast<std::uint8_t>(y % 7 == 3 ? 0 : 40 + y * 5)};
        std::copy_n(c, 4, &striped[static_cast<std::size_t>(i) * 4]);
    }
    const std::vector<std::int32_t> striped_colours = row_colours_of(striped, w, h);
    struct Case {
        const char* what;
        double x, y, ox, oy, xs, ys, rot;
        int cx, cy;  // about where it lands
        bool steps;
    };
    const Case cases[] = {
        {"the rain", 320.5, 240.5, 15, 20, 0.1, 2, 344, 320, 240, true},
        {"the rain at the right edge", 637, 100, 15, 20, 0.1, 2, 344, 637, 100, true},
        {"squeezed, just off a quarter turn", 200.5, 300, 15, 20, 2, 0.1, 90 + 1e-11, 200, 300, true},
        {"just off a half turn", 100, 100.5, 15, 20, 0.25, 1, 180 - 1e-9, 100, 100, true},
        {"mirrored, just off unturned", 400.25, 200, 15, 20, -0.1, 2, 1e-9, 400, 200, true},
        {"a third, at 45", 300, 200, 15, 20, 1.0 / 3, 1.5, 45, 300, 200, true},
        {"huge coordinates", 5e8 + 0.5, 240, 5e8 + 15, 20, 1, 1, 1e-10, 0, 240, false},
        {"huge and turned", 320, 3e13 + 0.3, 15 - (3e13 + 0.3) / 1.7, 20, 1.7, 1, 90 + 1e-11, 320, 0, false},
    };
    using Kernel = void (*)(std::uint8_t*, const Placement&, const TexelRegion&, const TurnedRow*, int, const RowBox&,
                            const Shade&, unsigned, bool, const std::int32_t*);
    std::vector<std::pair<const char*, Kernel>> kernels = {{"chosen", blend_short_rows<Blend::Replace>}};
#if defined(__SSE2__)
    kernels.push_back({"sse2", ignoring_uniform<sse2::blend_short_rows<Blend::Replace, true>>});
#endif
#if defined(VL_RASTER_AVX2)
    if (avx2::available()) kernels.push_back({"avx2", avx2::blend_short_rows<Blend::Replace, true>});
#endif
#if defined(VL_RASTER_AVX512)
    if (avx512::available()) kernels.push_back({"avx512", avx512::blend_short_rows<Blend::Replace, true>});
#endif
    Random rng(37);
    int covered = 0;
    for (const bool uniform : {false, true})
    for (const Case& c : cases)
        for (int nudge = -3; nudge <= 3; ++nudge) {
            const Placement pl = nudged(c.x, c.y, c.ox, c.oy, c.xs, c.ys, c.rot, nudge);
            const std::vector<std::uint8_t>& frame = uniform ? striped : located;
            const TexelRegion regions[] = {{frame.data(), w, 0, w, 0, h}, {frame.data(), w, 2, 28, 1, 39}};
            const TexelRegion& t = regions[(nudge + 3) % 2];
            const Shade sh = uniform ? Shade{200, 255, 90, 170} : Shade{};
            // Each row's covered pixels, cut to a few anywhere about them.
            const int x0 = std::max(0, c.cx - 60), x1 = std::min(W - 1, c.cx + 60);
            std::vector<TurnedRow> rows;
            RowBox box{W, -1, H, -1};
            for (int py = std::max(0, c.cy - 60); py < std::min(H, c.cy + 60); ++py) {
                int first = x1 + 1, last = x0 - 1, ix, iy;
                for (int px = x0; px <= x1; ++px)
                    if (pl.texel_at(px + 0.5, py + 0.5, w, h, ix, iy)) first = std::min(first, px), last = std::max(last, px);
                if (first > last) continue;
                const int n = static_cast<int>(rows.size() % 7 == 6 ? rng.integer(5, 12) : rng.integer(1, 4));
                const int px0 = std::clamp(static_cast<int>(rng.integer(first - 2, last)), 0, W - n);
                rows.push_back({py, px0, n});
                box = {std::min(box.x0, px0), std::max(box.x1, px0 + n - 1), std::min(box.y0, py), std::max(box.y1, py)};
            }
            ASSERT_GE(rows.size(), 8u) << c.what;
            ShortRowSteps steps;
            EXPECT_EQ(steps.plan(pl, t, static_cast<int>(rows.size()), box), c.steps) << c.what;
            std::vector<std::uint8_t> want(static_cast<std::size_t>(W * H) * 4, 0);
            for (const TurnedRow& row : rows)
                for (int px = row.px0; px < row.px0 + row.n; ++px) {
                    int ix, iy;
                    if (!pl.texel_at(px + 0.5, row.py + 0.5, w, h, ix, iy)) continue;
                    if (ix < t.x0 || ix >= t.x1 || iy < t.y0 || iy >= t.y1) continue;
                    put_shaded<Blend::Replace>(&want[(static_cast<std::size_t>(row.py) * W + px) * 4],
                                               &frame[static_cast<std::size_t>((iy * w + ix) * 4)], uniform, sh, 0xF, true);
                    ++covered;
                }
            for (const auto& [name, kernel] : kernels) {
                std::vector<std::uint8_t> got(want.size(), 0);
                kernel(got.data(), pl, t, rows.data(), static_cast<int>(rows.size()), box, sh, 0xF, true,
                       uniform ? striped_colours.data() : nullptr);
                ASSERT_EQ(where(want, got), "") << name << ", " << c.what << ", nudged " << nudge << ", uniform " << uniform;
            }
        }
    EXPECT_GT(covered, 10000);  // the rows do land on the frame
}

}  // namespace
}  // namespace vl::raster
