// Renderer benchmarks: the heaviest things a frame of the game draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/random.h"
#include "bench/scenes.h"

namespace vl {
namespace {

using bench::solid;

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

// The battle's background drawn as the game draws it, tinted and at a
// fading alpha, over the whole screen.
void BM_TintedFadingCurtains(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = bench::curtains_image();
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_image(im, 0, 0, 0, 1, 1, 0, colors::magenta, 0.37);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_TintedFadingCurtains);

// The same as a frame draws it: right after the clear, over the opaque
// black the last frame's curtains were cleared back to.
void BM_CurtainsOverTheClear(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = bench::curtains_image();
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->draw_image(im, 0, 0, 0, 1, 1, 0, colors::magenta, 0.37);
        benchmark::DoNotOptimize(canvas.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_CurtainsOverTheClear);

// The boss: legs, body and face, art made three times larger, drawn at a
// tenth of the argument's scale (0.7 as the battle draws them, 2 as a
// stretched image), tinted and see-through.
void BM_ScaledTintedFigure(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image legs = bench::figure_image(22, 30, 1), body = bench::figure_image(64, 56, 2),
                face = bench::figure_image(28, 28, 3);
    const double k = static_cast<double>(state.range(0)) / 10;
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_image(legs, 0, 320, 220, k, k, 0, Rgb{230, 220, 255}, 0.8);
        canvas->draw_image(body, 0, 320, 160, k, k, 0, Rgb{230, 220, 255}, 0.8);
        canvas->draw_image(face, 0, 320.5, 100, k, k, 0, Rgb{230, 220, 255}, 0.8);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
}
BENCHMARK(BM_ScaledTintedFigure)->Arg(7)->Arg(20);

// The battle box's mask, then a few hundred bones drawn masked, each turned
// and stretched, as the spinning-bone turns draw them.
// A frame with the box drawn and its mask in the alpha channel, as the
// battle has it when the bones are drawn: colour written, alpha kept.
void begin_boxed_frame(Canvas& canvas) {
    canvas.begin_frame();
    canvas.fill_rect(180, 180, 460, 460, colors::black);
    canvas.set_blend(false);
    canvas.set_color_write(false, false, false, true);
    canvas.fill_rect(0, 0, 99999, 99999, colors::black, 0);
    canvas.fill_rect(250, 250, 390, 390, colors::black, 1);
    canvas.set_blend(true);
    canvas.set_color_write(true, true, true, false);
}

void BM_RotatedMaskedSprites(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image bone = bench::bone_image();
    const auto bones = bench::bones(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        begin_boxed_frame(*canvas);
        for (const bench::Placed& b : bones) {
            canvas->set_masked_blend(true);
            canvas->set_alpha_test(true);
            canvas->draw_image(bone, 0, b.x, b.y, b.xs, b.ys, b.rot, colors::cyan);
            canvas->set_masked_blend(false);
            canvas->set_alpha_test(false);
        }
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RotatedMaskedSprites)->Arg(300);

// Bones as the attacks mostly draw them: upright or lying, stretched to one
// to ten times their height, masked by the box.
void BM_UprightMaskedBones(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Image bone = bench::bone_image();
    Random rng(9);
    std::vector<bench::Placed> bones;
    for (int i = 0; i < 100; ++i) {
        const double ys[] = {1, 2, 2, 3, 5, 8.1, 10};
        const double rot = rng.integer(0, 3) == 0 ? 90 : 0;
        bones.push_back({rng.real(240, 400), rng.real(240, 400), 1, ys[rng.integer(0, 6)], rot, 1});
    }
    for (auto _ : state) {
        begin_boxed_frame(*canvas);
        canvas->set_masked_blend(true);
        for (const bench::Placed& b : bones) canvas->draw_image(bone, 0, b.x, b.y, b.xs, b.ys, b.rot, colors::white);
        canvas->set_masked_blend(false);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_UprightMaskedBones);

// Small turned sprites drawn normally, as the background's rain and the
// spear volleys draw them: streaks squeezed to a tenth of their width and
// stretched to twice their height, and spears at one and a half times their
// size turned every way.
void BM_TurnedSmallSprites(benchmark::State& state, bool streaks, Image (*image)()) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = image();
    const auto sprites = bench::small_sprites(streaks);
    canvas->begin_frame();
    for (auto _ : state) {
        for (const bench::Placed& p : sprites)
            canvas->draw_image(im, 0, p.x, p.y, p.xs, p.ys, p.rot, colors::white, p.alpha);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_CAPTURE(BM_TurnedSmallSprites, streaks, true, bench::streak_image);
BENCHMARK_CAPTURE(BM_TurnedSmallSprites, spears, false, bench::spear_image);
// The streaks as the game has them, each row one colour.
BENCHMARK_CAPTURE(BM_TurnedSmallSprites, rain, true, bench::rain_image);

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

// Eight beams as a volley of blasters fires them down the screen: upside
// down, a few pixels wide and squeezed to 0.6 of their length, so each screen
// row steps over more than one of their (all alike) texel rows.
void BM_SqueezedBeams(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    Image beam = solid(40, 2700, false, 20, 1350);
    Frame& f = beam.frames[0];
    for (int y = 1; y < f.height; ++y)  // every row alike, as the beam's are
        std::copy_n(f.rgba.begin(), f.width * 4, f.rgba.begin() + y * f.width * 4);
    note_repeated_rows(f);
    canvas->begin_frame();
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i)
            canvas->draw_image(beam, 0, 180 + 35 * i, 240, 0.12 + 0.06 * i, 0.6, 180, colors::white, 0.8);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
}
BENCHMARK(BM_SqueezedBeams);

// Beams as the blasters fire them: a strip of three bands whose rows are all
// alike, crossing the screen at a slant as it narrows from twice its width to
// a quarter, fading.
void BM_BlasterBeams(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    Image beam = solid(40, 2700, false, 20, 1350);
    Frame& f = beam.frames[0];
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint8_t band = x < 4 || x >= 36 ? 150 : x < 8 || x >= 32 ? 210 : 255;
            std::uint8_t* d = &f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)];
            d[0] = band, d[1] = static_cast<std::uint8_t>(std::max<int>(band, 220)), d[2] = d[3] = 255;
        }
    note_repeated_rows(f);
    canvas->begin_frame();
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i)
            canvas->draw_image(beam, 0, 160 + 40 * i, 240, 2 - 0.25 * i, 1, 25 + 40 * i, colors::white, 0.9);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
}
BENCHMARK(BM_BlasterBeams);

void BM_ManySmallGlyphs(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Font font = bench::small_font();
    const std::string page = bench::glyph_page();
    canvas->begin_frame();
    for (auto _ : state) {
        canvas->draw_text(font, bench::kPageX, bench::kPageY, page, colors::white, 0.8);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 30 * 70);
}
BENCHMARK(BM_ManySmallGlyphs);

// What a draw costs before and around its pixels: a thousand draws of a 2 x 2
// image, unturned, turned as the rain is (344 degrees) or lying wholly off
// the picture, so the placement, the bounds, the row notes and the ink take
// what time there is.
void BM_TinyDraws(benchmark::State& state, double rotation, double off) {
    auto canvas = std::make_unique<Canvas>();
    const Image im = solid(2, 2, false, 1, 1);
    Random rng(11);
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < 1000; ++i) at.emplace_back(rng.real(10, 630) + off, rng.real(10, 470));
    canvas->begin_frame();
    for (auto _ : state) {
        for (const auto& [x, y] : at) canvas->draw_image(im, 0, x, y, 1, 1, rotation, colors::white, 0.9);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(BM_TinyDraws, unturned, 0, 0);
BENCHMARK_CAPTURE(BM_TinyDraws, turned, 344, 0);
BENCHMARK_CAPTURE(BM_TinyDraws, off_picture, 0, 1000);

// The status bar's labels as it draws them: a thousand draws of an 18 x 10
// image whose rows are noted, at whole pixels and scale 1, its black shadow
// (tinted) and itself, so what a small draw does besides its pixels shows
// on the path such draws take.
void BM_LabelDraws(benchmark::State& state, Rgb tint) {
    auto canvas = std::make_unique<Canvas>();
    Image im = solid(18, 10, false, 0, 0);
    note_repeated_rows(im.frames[0]);
    Random rng(12);
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < 1000; ++i) at.emplace_back(static_cast<double>(rng.integer(0, 620)), static_cast<double>(rng.integer(0, 470)));
    canvas->begin_frame();
    for (auto _ : state) {
        for (const auto& [x, y] : at) canvas->draw_image(im, 0, x, y, 1, 1, 0, tint);
        benchmark::DoNotOptimize(canvas->room_frame().rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(BM_LabelDraws, shadow, colors::black);
BENCHMARK_CAPTURE(BM_LabelDraws, plain, colors::white);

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

// Clearing the frame and showing it through a view shifted by the port (by
// two pixels, a shake: the room moved where it lies), and upside down or
// turned as well, which is copied.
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

// Clearing the frame and showing the room as it is (the game's usual view, no
// shake): the fixed cost of most frames.
void BM_FrameInPlace(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->show_view(View{});
        benchmark::DoNotOptimize(canvas->screen().rgba.data());
    }
}
BENCHMARK(BM_FrameInPlace);

// The same upside down, unshifted, as the upside-down turns show it: the
// frame turned end for end where it lies.
void BM_FrameUpsideDown(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    View view;
    view.angle = 180;
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->show_view(view);
        benchmark::DoNotOptimize(canvas->screen().rgba.data());
    }
}
BENCHMARK(BM_FrameUpsideDown);

// The battle box as the game draws it every frame (a black inside over the
// cleared frame, five outlines, the mask and its inside, three lines of
// debug text), shown as it is, frame after frame: what the clear, the box
// and the view cost a frame with little else on it.
void BM_BoxFrame(benchmark::State& state) {
    auto canvas = std::make_unique<Canvas>();
    const Font font = bench::small_font();
    for (auto _ : state) {
        canvas->begin_frame();
        canvas->fill_round_rect(32.5, 256, 607.5, 384, 0, 0, colors::black);
        canvas->outline_rings(32.5, 256, 607.5, 384, 0, 0, 5, colors::white);
        canvas->set_blend(false);
        canvas->set_color_write(false, false, false, true);
        canvas->fill_rect(0, 0, 99999, 99999, colors::black, 0);
        canvas->fill_round_rect(32.5, 256, 607.5, 384, 0, 0, colors::black, 1);
        canvas->set_blend(true);
        canvas->set_color_write(true, true, true, false);
        canvas->draw_text(font, 30, 30, "DEBUG", colors::yellow);
        canvas->draw_text(font, 30, 60, "60", colors::yellow);
        canvas->draw_text(font, 30, 90, "3", colors::yellow);
        canvas->show_view(View{});
        benchmark::DoNotOptimize(canvas->screen().rgba.data());
    }
}
BENCHMARK(BM_BoxFrame);

}  // namespace
}  // namespace vl
