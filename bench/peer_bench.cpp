// The renderer's scenes drawn by pixman, the software compositor under cairo
// and the X server, as its own API does them best; and the memory floor of a
// frame, the cost no renderer can go under. bench/main.cpp puts each beside
// ours. Where the work cannot match exactly:
// - pixman keeps premultiplied colours and blends as Porter-Duff OVER; ours
//   is straight alpha with its own rounding, so the bytes differ while the
//   loads, stores and multiplies per pixel are the same.
// - It has no tint: the bones are drawn from a copy made cyan beforehand.
// - It has no blend by the destination's alpha: the box's mask is a separate
//   8-bit picture passed as the composite's mask, which for opaque texels
//   (the bones are) gives what ours does, src * m + dst * (1 - m).
// - Sprites are sampled nearest-neighbour at pixel centres through its
//   16.16 fixed-point transform, and composited over the box around the
//   turned sprite that we work out, as ours visits only that box.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/scenes.h"
#include "runtime/canvas.h"
#include "runtime/raster_transform.h"

#if defined(VORLUMEN_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace vl {
namespace {

constexpr int W = Canvas::kWidth, H = Canvas::kHeight;

// --- The memory floor ---------------------------------------------------------
// One 640 x 480 RGBA frame stored (what a clear costs at the least), and read,
// changed and written back (what a blend over the whole frame costs at the
// least).

constexpr std::size_t kPixels = static_cast<std::size_t>(W) * H;

// The passes as the compiler vectorises them, for the widest vectors the
// processor has: a whole number of vectors, known when compiling. Each
// starts on a cache line, so its loop lies alike in every build: placed 32
// bytes further on, the read-modify-write ran a sixth slower. x86-64-v4 is
// AVX-512, whose 512-bit vectors the renderer's widest kernels use too (the
// store becomes a call of memset in every clone).
#if defined(__x86_64__) && defined(__GNUC__)
#define VL_WIDEST __attribute__((target_clones("arch=x86-64-v4", "avx2", "default"), aligned(64)))
#else
#define VL_WIDEST
#endif
VL_WIDEST void store_pass(std::uint32_t* p) {
    for (std::size_t i = 0; i < kPixels; ++i) p[i] = 0x40404040u;
}
VL_WIDEST void read_modify_write_pass(std::uint32_t* p) {
    for (std::size_t i = 0; i < kPixels; ++i) p[i] ^= 0xFF000000u;
}

void BM_MemoryFloor_store(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPixels);
    for (auto _ : state) {
        store_pass(frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * W * H * 4);
}
BENCHMARK(BM_MemoryFloor_store);

void BM_MemoryFloor_memset(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPixels);
    for (auto _ : state) {
        std::memset(frame.data(), 0x40, kPixels * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * W * H * 4);
}
BENCHMARK(BM_MemoryFloor_memset);

void BM_MemoryFloor_read_modify_write(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPixels, 0x10203040u);
    for (auto _ : state) {
        read_modify_write_pass(frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * W * H * 8);
}
BENCHMARK(BM_MemoryFloor_read_modify_write);

// A plain copy of one frame into another: what showing a shifted or turned
// view costs at the least.
void BM_MemoryFloor_copy(benchmark::State& state) {
    std::vector<std::uint32_t> from(kPixels, 0x10203040u), to(kPixels);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), kPixels * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * W * H * 8);
}
BENCHMARK(BM_MemoryFloor_copy);

#if defined(VORLUMEN_HAVE_PIXMAN)

// A pixman picture over its own pixels.
class Bits {
public:
    Bits(pixman_format_code_t format, int w, int h)
        : stride_(((w * PIXMAN_FORMAT_BPP(format) / 8) + 3) / 4 * 4),
          data_(static_cast<std::size_t>(stride_) * h / 4, 0),
          image_(pixman_image_create_bits(format, w, h, data_.data(), stride_)) {}
    ~Bits() { pixman_image_unref(image_); }
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;
    pixman_image_t* get() const { return image_; }
    std::uint32_t* data() { return data_.data(); }
    int stride() const { return stride_; }

private:
    int stride_;
    std::vector<std::uint32_t> data_;
    pixman_image_t* image_;
};

// A solid colour, premultiplied, in 16 bits a channel.
pixman_image_t* solid_fill(int r, int g, int b, double alpha) {
    const auto ch = [&](int v) { return static_cast<std::uint16_t>(v * 257 * alpha); };
    const pixman_color_t c{ch(r), ch(g), ch(b), static_cast<std::uint16_t>(65535 * alpha)};
    return pixman_image_create_solid_fill(&c);
}

// A frame of ours as a premultiplied a8r8g8b8 picture, its colours
// multiplied by a tint first.
std::unique_ptr<Bits> picture_of(const Frame& f, int tr = 255, int tg = 255, int tb = 255) {
    auto p = std::make_unique<Bits>(PIXMAN_a8r8g8b8, f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t* s = &f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)];
            const int a = s[3];
            const auto pm = [&](int v, int t) { return static_cast<std::uint32_t>(v * t / 255 * a / 255); };
            p->data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(p->stride() / 4) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(a) << 24 | pm(s[0], tr) << 16 | pm(s[1], tg) << 8 | pm(s[2], tb);
        }
    return p;
}

// Composites `src` placed as ours places an image (origin, scales, rotation),
// sampled nearest-neighbour, over the box of the room it can reach.
void composite_placed(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst, const Image& im,
                      const bench::Placed& p) {
    Placement pl;
    if (!pl.set(p.x, p.y, im.xorigin, im.yorigin, p.xs, p.ys, p.rot)) return;
    // Room point to frame point: local = origin + S^-1 R(-rotation) (q - position).
    const double a = pl.c * pl.ixs, b = -pl.s * pl.ixs, c = pl.s * pl.iys, d = pl.c * pl.iys;
    pixman_transform_t t{};
    t.matrix[0][0] = pixman_double_to_fixed(a);
    t.matrix[0][1] = pixman_double_to_fixed(b);
    t.matrix[0][2] = pixman_double_to_fixed(pl.ox - (a * p.x + b * p.y));
    t.matrix[1][0] = pixman_double_to_fixed(c);
    t.matrix[1][1] = pixman_double_to_fixed(d);
    t.matrix[1][2] = pixman_double_to_fixed(pl.oy - (c * p.x + d * p.y));
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(src, &t);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int corner = 0; corner < 4; ++corner) {
        double wx, wy;
        pl.world(corner & 1 ? im.width : 0, corner & 2 ? im.height : 0, wx, wy);
        x0 = std::min(x0, wx), x1 = std::max(x1, wx), y0 = std::min(y0, wy), y1 = std::max(y1, wy);
    }
    const int bx0 = std::max(0, static_cast<int>(x0) - 1), by0 = std::max(0, static_cast<int>(y0) - 1);
    const int bx1 = std::min(W, static_cast<int>(x1) + 2), by1 = std::min(H, static_cast<int>(y1) + 2);
    if (bx1 <= bx0 || by1 <= by0) return;
    pixman_image_composite32(op, src, mask, dst, bx0, by0, bx0, by0, bx0, by0, bx1 - bx0, by1 - by0);
}

void set_nearest(pixman_image_t* image) { pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0); }

void BM_Pixman_FullScreenImageHalfAlpha(benchmark::State& state) {
    Bits dst(PIXMAN_a8r8g8b8, W, H);
    const auto src = picture_of(bench::solid(W, H, false, 0, 0).frames[0]);
    pixman_image_t* const half = solid_fill(0, 0, 0, 0.5);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src->get(), half, dst.get(), 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(half);
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_Pixman_FullScreenImageHalfAlpha);

void BM_Pixman_RotatedMaskedSprites(benchmark::State& state) {
    Bits dst(PIXMAN_a8r8g8b8, W, H), mask(PIXMAN_a8, W, H);
    const Image bone = bench::bone_image();
    const auto cyan = picture_of(bone.frames[0], 0, 255, 255);
    set_nearest(cyan->get());
    const auto bones = bench::bones(static_cast<int>(state.range(0)));
    const pixman_color_t black{0, 0, 0, 0xFFFF}, clear{0, 0, 0, 0}, full{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const pixman_box32_t room{0, 0, W, H}, box{180, 180, 461, 461}, interior{250, 250, 391, 391};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst.get(), &black, 1, &room);
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst.get(), &black, 1, &box);
        pixman_image_fill_boxes(PIXMAN_OP_SRC, mask.get(), &clear, 1, &room);
        pixman_image_fill_boxes(PIXMAN_OP_SRC, mask.get(), &full, 1, &interior);
        for (const bench::Placed& b : bones) composite_placed(PIXMAN_OP_OVER, cyan->get(), mask.get(), dst.get(), bone, b);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Pixman_RotatedMaskedSprites)->Arg(300);

void BM_Pixman_TurnedSmallSprites(benchmark::State& state, bool streaks) {
    Bits dst(PIXMAN_a8r8g8b8, W, H);
    const Image im = streaks ? bench::streak_image() : bench::spear_image();
    const auto src = picture_of(im.frames[0]);
    set_nearest(src->get());
    const auto sprites = bench::small_sprites(streaks);
    // One solid mask per sprite's alpha, made once, as a caller would keep them.
    std::vector<pixman_image_t*> alphas;
    for (const bench::Placed& p : sprites) alphas.push_back(p.alpha < 1 ? solid_fill(0, 0, 0, p.alpha) : nullptr);
    for (auto _ : state) {
        for (std::size_t i = 0; i < sprites.size(); ++i)
            composite_placed(PIXMAN_OP_OVER, src->get(), alphas[i], dst.get(), im, sprites[i]);
        benchmark::DoNotOptimize(dst.data());
    }
    for (pixman_image_t* a : alphas)
        if (a) pixman_image_unref(a);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_CAPTURE(BM_Pixman_TurnedSmallSprites, streaks, true);
BENCHMARK_CAPTURE(BM_Pixman_TurnedSmallSprites, spears, false);

// The glyphs as 8-bit coverage pictures, one composite each (as cairo's image
// backend draws a run of glyphs), or through pixman's own glyph cache in one
// call.
void BM_Pixman_ManySmallGlyphs(benchmark::State& state, bool glyph_cache) {
    Bits dst(PIXMAN_a8r8g8b8, W, H);
    const Font font = bench::small_font();
    pixman_image_t* const colour = solid_fill(255, 255, 255, 0.8);
    std::vector<std::unique_ptr<Bits>> glyphs(128);
    pixman_glyph_cache_t* const cache = pixman_glyph_cache_create();
    pixman_glyph_cache_freeze(cache);
    std::vector<const void*> cached(128, nullptr);
    for (const auto& [ch, g] : font.glyphs) {
        auto bits = std::make_unique<Bits>(PIXMAN_a8, g.width, g.height);
        auto* bytes = reinterpret_cast<std::uint8_t*>(bits->data());
        for (int y = 0; y < g.height; ++y)
            std::memcpy(bytes + y * bits->stride(), &g.coverage[static_cast<std::size_t>(y * g.width)],
                        static_cast<std::size_t>(g.width));
        cached[ch] = pixman_glyph_cache_insert(cache, nullptr, reinterpret_cast<void*>(static_cast<std::uintptr_t>(ch)),
                                               -g.xoffset, -g.yoffset, bits->get());
        glyphs[ch] = std::move(bits);
    }
    pixman_glyph_cache_thaw(cache);
    // The pen positions, worked out once: we lay the text out every draw,
    // but that is a small part of our time.
    struct At {
        int x, y;
        char32_t ch;
    };
    std::vector<At> placed;
    int pen_x = 0, line_y = 0;
    for (char c : bench::glyph_page()) {
        if (c == '\n') {
            pen_x = 0, line_y += font.line_height;
            continue;
        }
        const Glyph& g = font.glyph(static_cast<char32_t>(c));
        placed.push_back({bench::kPageX + pen_x, bench::kPageY + line_y, static_cast<char32_t>(c)});
        pen_x += g.advance;
    }
    std::vector<pixman_glyph_t> run;
    for (const At& a : placed) run.push_back({a.x, a.y, cached[a.ch]});
    for (auto _ : state) {
        if (glyph_cache) {
            pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, colour, dst.get(), 0, 0, 0, 0, cache,
                                            static_cast<int>(run.size()), run.data());
        } else {
            for (const At& a : placed) {
                const Glyph& g = font.glyph(a.ch);
                pixman_image_composite32(PIXMAN_OP_OVER, colour, glyphs[a.ch]->get(), dst.get(), 0, 0, 0, 0,
                                         a.x + g.xoffset, a.y + g.yoffset, g.width, g.height);
            }
        }
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_glyph_cache_destroy(cache);
    pixman_image_unref(colour);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(placed.size()));
}
BENCHMARK_CAPTURE(BM_Pixman_ManySmallGlyphs, composite, false);
BENCHMARK_CAPTURE(BM_Pixman_ManySmallGlyphs, glyph_cache, true);

// Clearing the room and showing it: at angle 0 as it is, a copy to the
// opaque screen; otherwise turned about the centre and shifted two pixels
// right, what lies outside the room black, as BM_FrameAndTurnedView does.
void BM_Pixman_FrameAndTurnedView(benchmark::State& state) {
    Bits room(PIXMAN_a8r8g8b8, W, H), screen(PIXMAN_x8r8g8b8, W, H);
    const double angle = static_cast<double>(state.range(0));
    if (angle != 0) {
        set_nearest(room.get());
        // Screen point to room point: centre + R(-angle) (q - port - centre).
        const Turn t = turn_of(angle);
        const double cx = W / 2.0 + 2, cy = H / 2.0;
        pixman_transform_t m{};
        m.matrix[0][0] = pixman_double_to_fixed(t.c);
        m.matrix[0][1] = pixman_double_to_fixed(-t.s);
        m.matrix[0][2] = pixman_double_to_fixed(W / 2.0 - (t.c * cx - t.s * cy));
        m.matrix[1][0] = pixman_double_to_fixed(t.s);
        m.matrix[1][1] = pixman_double_to_fixed(t.c);
        m.matrix[1][2] = pixman_double_to_fixed(H / 2.0 - (t.s * cx + t.c * cy));
        m.matrix[2][2] = pixman_fixed_1;
        pixman_image_set_transform(room.get(), &m);
    }
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t all{0, 0, W, H};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, room.get(), &black, 1, &all);
        pixman_image_composite32(PIXMAN_OP_SRC, room.get(), nullptr, screen.get(), 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_Pixman_FrameAndTurnedView)->Arg(0)->Arg(30);

#endif

}  // namespace
}  // namespace vl
