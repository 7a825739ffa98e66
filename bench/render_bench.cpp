// Renderer benchmarks: the heaviest things a frame of the game draws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/random.h"

namespace vl {
namespace {

// A w x h frame of one colour, with a clear one-pixel margin when `margin`
// (as sprite art has), mask and opaque box filled in.
Image solid(int w, int h, bool margin, double xorigin, double yorigin) {
    Frame f;
    f.width = w, f.height = h;
    f.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
    f.mask.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (margin && (x == 0 || y == 0 || x == w - 1 || y == h - 1)) continue;
            auto* d = &f.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            d[0] = static_cast<std::uint8_t>(x * 7), d[1] = static_cast<std::uint8_t>(y * 3), d[2] = 200, d[3] = 255;
            f.mask[static_cast<std::size_t>(y * w + x)] = 1;
        }
    f.opaque_left = margin ? 1 : 0, f.opaque_top = margin ? 1 : 0;
    f.opaque_right = margin ? w - 1 : w, f.opaque_bottom = margin ? h - 1 : h;
    Image im;
    im.name = "bench";
    im.width = w, im.height = h;
    im.xorigin = xorigin, im.yorigin = yorigin;
    im.frames.push_back(std::move(f));
    return im;
}

// A font of 7 x 10 glyphs with ragged coverage for the printable ASCII.
Font small_font() {
    Font font;
    font.name = "bench";
    font.line_height = 14;
    for (char32_t c = 32; c < 127; ++c) {
        Glyph g;
        g.width = 7, g.height = 10, g.xoffset = 0, g.yoffset = 2, g.advance = 8;
        g.coverage.resize(70);
        for (int i = 0; i < 70; ++i) g.coverage[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 37 + c) % 3 ? 255 : 0);
        font.glyphs[c] = std::move(g);
    }
    return font;
}

void BM_FullScreenImageHalfAlpha(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = solid(640, 480, false, 0, 0);
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_image(im, 0, 0, 0, 1, 1, 0, colors::white, 0.5);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FullScreenImageHalfAlpha);

// The battle box's mask, then a few hundred bones drawn masked, each turned
// and stretched, as the spinning-bone turns draw them.
void BM_RotatedMaskedSprites(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image bone = solid(12, 24, true, 6, 12);
    Random rng(5);
    struct Placed {
        double x, y, ys, rot;
    };
    std::vector<Placed> bones;
    for (int i = 0; i < state.range(0); ++i)
        bones.push_back({rng.real(180, 460), rng.real(180, 460), rng.real(1, 4), rng.real(0, 360)});
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->fill_rect(180, 180, 460, 460, colors::black);
        canvas->set_blend(false);
        canvas->set_color_write(false, false, false, true);
        canvas->fill_rect(0, 0, 99999, 99999, colors::black, 0);
        canvas->fill_rect(250, 250, 390, 390, colors::black, 1);
        canvas->set_blend(true);
        canvas->set_color_write(true, true, true, false);
        for (const Placed& b : bones) {
            canvas->set_masked_blend(true);
            canvas->set_alpha_test(true);
            canvas->draw_image(bone, 0, b.x, b.y, 1, b.ys, b.rot, colors::cyan);
            canvas->set_masked_blend(false);
            canvas->set_alpha_test(false);
        }
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RotatedMaskedSprites)->Arg(300);

// Small turned sprites drawn normally, as the background's rain and the
// spear volleys draw them: streaks squeezed to a tenth of their width and
// stretched to twice their height, and spears at one and a half times their
// size turned every way.
void BM_TurnedSmallSprites(benchmark::State& state, bool streaks) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = streaks ? solid(30, 40, false, 15, 20) : solid(48, 10, false, 24, 5);
    Random rng(7);
    struct Placed {
        double x, y, rot, alpha;
    };
    std::vector<Placed> sprites;
    for (int i = 0; i < 100; ++i)
        sprites.push_back({rng.real(20, 620), rng.real(20, 460), streaks ? 344 : rng.real(0, 360), rng.real(0.1, 1)});
    canvas->begin_frame();
    for (auto _ : state) {
        for (const Placed& p : sprites) {
            if (streaks) canvas->draw_image(im, 0, p.x, p.y, 0.1, 2, p.rot, colors::white, p.alpha);
            else canvas->draw_image(im, 0, p.x, p.y, 1.5, 1.5, p.rot, colors::white, 1);
        }
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_CAPTURE(BM_TurnedSmallSprites, streaks, true);
BENCHMARK_CAPTURE(BM_TurnedSmallSprites, spears, false);

// A blaster's beam: a long opaque image at twice its size, turned across the
// whole screen and fading.
void BM_TurnedBeam(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image beam = solid(40, 2700, false, 20, 1350);
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_image(beam, 0, 320, 240, 2, 2, 30, colors::white, 0.8);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
}
BENCHMARK(BM_TurnedBeam);

void BM_ManySmallGlyphs(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Font font = small_font();
    std::string page;
    for (int line = 0; line < 30; ++line) {
        for (int i = 0; i < 70; ++i) page += static_cast<char>(33 + (line * 70 + i) % 94);
        page += '\n';
    }
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_text(font, 10, 10, page, colors::white, 0.8);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 30 * 70);
}
BENCHMARK(BM_ManySmallGlyphs);

// The glitch overlay's frame: copy the frame, then every row back at its own
// shift.
void BM_RowShiftCopy(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = solid(640, 480, false, 0, 0);
    Random rng(9);
    std::vector<int> shifts;
    for (int y = 0; y < Canvas::kHeight; ++y) shifts.push_back(static_cast<int>(rng.integer(-10, 10)));
    canvas->begin_frame();
    canvas->draw_image(im, 0, 0, 0);
    canvas->surface_create(1);
    for (auto _ : state) {
        if (!canvas->surface_exists(1)) canvas->surface_create(1);
        canvas->surface_copy_frame(1);
        for (int y = 0; y < Canvas::kHeight; ++y) canvas->surface_draw_row(1, y, shifts[static_cast<std::size_t>(y)], y);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
}
BENCHMARK(BM_RowShiftCopy);

// Clearing the frame and showing it through a turned view: the fixed cost of
// every frame in the upside-down turns.
void BM_FrameAndTurnedView(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    View view;
    view.angle = static_cast<double>(state.range(0));
    view.port_x = 1.95;
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->show_view(view);
        benchmark::DoNotOptimize(canvas->screen().rgba.data());
    }
}
BENCHMARK(BM_FrameAndTurnedView)->Arg(0)->Arg(180)->Arg(30);

}  // namespace
}  // namespace vl
