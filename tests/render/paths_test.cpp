// Random scenes drawn by the canvas, whose draws pick their own paths
// (unturned, quarter turns, turned, short rows, rows written together, glyph
// groups, outlines' ends, the views), and by a plain reference here that maps every pixel on
// its own through Placement and writes it with put(): the two pictures must
// be the same, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "runtime/random.h"
#include "runtime/raster_span.h"
#include "runtime/raster_transform.h"
#include "runtime/text.h"

namespace vl::test {
namespace {

using raster::Blend;

constexpr int W = Canvas::kWidth, H = Canvas::kHeight;

// The draw state, kept for the reference as the canvas keeps it.
struct State {
    bool blend = true, masked = false, alpha_test = false;
    unsigned writes = 0xF;
    Blend mode() const { return !blend ? Blend::Replace : masked ? Blend::Masked : Blend::Normal; }
};

std::uint8_t* px(Picture& p, int x, int y) { return &p.rgba[(static_cast<std::size_t>(y) * W + x) * 4]; }

void put(Picture& p, int x, int y, int r, int g, int b, int a, const State& s, unsigned writes) {
    raster::with_blend(s.mode(), [&](auto mode) {
        raster::put<decltype(mode)::value>(px(p, x, y), r, g, b, a, writes, s.alpha_test);
    });
}

// Texels with what the kernels treat specially: clear and opaque runs, and
// everything between.
Frame random_frame(Random& rng, int w, int h) {
    Frame f;
    f.width = w, f.height = h;
    f.rgba.resize(static_cast<std::size_t>(w * h * 4));
    f.mask.assign(static_cast<std::size_t>(w * h), 0);
    f.opaque_left = w, f.opaque_top = h, f.opaque_right = 0, f.opaque_bottom = 0;
    const int style = static_cast<int>(rng.integer(0, 2));  // 0 mixed, 1 opaque with a clear margin, 2 solid
    // Some frames are dithered: past the first three, every row is a copy of
    // one of them, so rows alike lie apart (a draw writes them together).
    const bool dithered = rng.integer(0, 3) == 0;
    for (int y = 0; y < h; ++y) {
        const int like = dithered && y >= 3 ? static_cast<int>(rng.integer(0, 2)) : y;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = &f.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            if (like != y) {
                std::copy_n(&f.rgba[static_cast<std::size_t>((like * w + x) * 4)], 4, d);
            } else {
                for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(rng.integer(0, 255));
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int kind = static_cast<int>(rng.integer(0, 3));
                d[3] = style == 2   ? 255
                       : style == 1 ? (edge ? 0 : 255)
                                    : static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : rng.integer(1, 254));
            }
            if (d[3] > 0) {
                f.mask[static_cast<std::size_t>(y * w + x)] = 1;
                f.opaque_left = std::min(f.opaque_left, x), f.opaque_right = std::max(f.opaque_right, x + 1);
                f.opaque_top = std::min(f.opaque_top, y), f.opaque_bottom = std::max(f.opaque_bottom, y + 1);
            }
        }
    }
    if (f.opaque_right <= f.opaque_left) f.opaque_left = f.opaque_top = f.opaque_right = f.opaque_bottom = 0;
    return f;
}

// A frame of `h` rows, each the one row `row` holds.
Frame strip_frame(const Frame& row, int h) {
    Frame f = row;
    f.height = h;
    for (int y = 1; y < h; ++y) {
        f.rgba.insert(f.rgba.end(), row.rgba.begin(), row.rgba.end());
        f.mask.insert(f.mask.end(), row.mask.begin(), row.mask.end());
    }
    if (f.opaque_right > f.opaque_left) f.opaque_top = 0, f.opaque_bottom = h;
    return f;
}

// The frame made k times larger, each texel a k x k block, as art drawn
// larger than its pixels is: rows repeat, so draws write them together.
// With `ends` every repeated row differs from the one above in its first or
// last texel only.
Frame enlarged(Random& rng, const Frame& f, int k, bool ends) {
    Frame big;
    big.width = f.width * k, big.height = f.height * k;
    big.rgba.resize(static_cast<std::size_t>(big.width * big.height * 4));
    big.mask.resize(static_cast<std::size_t>(big.width * big.height));
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            const std::size_t from = static_cast<std::size_t>(y / k * f.width + x / k), to = static_cast<std::size_t>(y * big.width + x);
            std::copy_n(&f.rgba[from * 4], 4, &big.rgba[to * 4]);
            big.mask[to] = f.mask[from];
        }
    if (ends)
        for (int y = 0; y < big.height; ++y) {
            if (y % k == 0) continue;
            const int x = rng.integer(0, 1) ? 0 : big.width - 1;
            std::uint8_t* t = &big.rgba[static_cast<std::size_t>(y * big.width + x) * 4];
            t[0] = static_cast<std::uint8_t>(t[0] + 1);
            t[3] = 200, big.mask[static_cast<std::size_t>(y * big.width + x)] = 1;
        }
    big.opaque_left = f.opaque_left * k, big.opaque_top = f.opaque_top * k;
    big.opaque_right = f.opaque_right * k, big.opaque_bottom = f.opaque_bottom * k;
    if (ends) big.opaque_left = big.opaque_top = 0, big.opaque_right = big.width, big.opaque_bottom = big.height;
    return big;
}

// The frame with each row its first texel's colour all along.
Frame stripes_of(const Frame& f) {
    Frame out = f;
    out.opaque_left = out.opaque_top = out.opaque_right = out.opaque_bottom = 0;
    for (int y = 0; y < f.height; ++y) {
        const bool opaque = f.rgba[static_cast<std::size_t>(y * f.width) * 4 + 3] > 0;
        for (int x = 0; x < f.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * f.width + x);
            std::copy_n(&f.rgba[(at - x) * 4], 4, &out.rgba[at * 4]);
            out.mask[at] = opaque;
        }
        if (!opaque) continue;
        if (out.opaque_right == 0) out.opaque_top = y;
        out.opaque_right = f.width, out.opaque_bottom = y + 1;
    }
    return out;
}

// draw_image, pixel by pixel: every pixel whose centre maps into the frame
// (into its opaque box with blending on), shaded, through put().
void reference_image(Picture& p, const State& s, const Image& im, double x, double y, double xs, double ys,
                     double rot, Rgb tint, double alpha) {
    const int a8 = raster::alpha8(alpha);
    if (s.blend && a8 == 0) return;
    const Frame& f = im.frames[0];
    Placement pl;
    if (!pl.set(x, y, im.xorigin, im.yorigin, xs, ys, rot)) return;
    int x0 = 0, y0 = 0, x1 = f.width, y1 = f.height;
    if (s.blend) x0 = f.opaque_left, y0 = f.opaque_top, x1 = f.opaque_right, y1 = f.opaque_bottom;
    const raster::Shade sh{raster::clamp8(tint.r), raster::clamp8(tint.g), raster::clamp8(tint.b), a8};
    for (int py = 0; py < H; ++py)
        for (int qx = 0; qx < W; ++qx) {
            int ix, iy;
            if (!pl.texel_at(qx + 0.5, py + 0.5, f.width, f.height, ix, iy)) continue;
            if (ix < x0 || ix >= x1 || iy < y0 || iy >= y1) continue;
            const std::uint8_t* t = &f.rgba[static_cast<std::size_t>((iy * f.width + ix) * 4)];
            int r = t[0], g = t[1], b = t[2], a = t[3];
            if (!sh.identity()) sh.apply(t, r, g, b, a);
            put(p, qx, py, r, g, b, a, s, s.writes);
        }
}

// draw_text, glyph pixel by glyph pixel.
void reference_text(Picture& p, const State& s, const Font& font, double x, double y, std::string_view text, Rgb c,
                    double alpha, unsigned writes) {
    const int a8 = raster::alpha8(alpha);
    if (s.blend && a8 == 0) return;
    const int ox = static_cast<int>(std::ceil(x - 0.5)), oy = static_cast<int>(std::ceil(y - 0.5));
    const raster::Shade sh{255, 255, 255, a8};
    int pen = 0, line = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t ch = next_char(text, pos);
        if (ch == U'\n') {
            pen = 0, line += font.line_height;
            continue;
        }
        const Glyph& g = font.glyph(ch);
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i) {
                const int qx = ox + pen + g.xoffset + i, qy = oy + line + g.yoffset + j;
                if (qx < 0 || qx >= W || qy < 0 || qy >= H) continue;
                const std::uint8_t t[4] = {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                           static_cast<std::uint8_t>(c.b), g.coverage[static_cast<std::size_t>(j * g.width + i)]};
                int r, gg, b, a;
                sh.apply(t, r, gg, b, a);
                put(p, qx, qy, r, gg, b, a, s, writes);
            }
        pen += g.advance;
    }
}

// show_view, pixel by pixel: the room point under each screen pixel's
// centre, opaque; black outside the room and the shifted port.
Picture reference_view(const Picture& room, const View& v) {
    Picture out;
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i + 3] = 255;
    const int port_x = static_cast<int>(std::round(v.port_x)), port_y = static_cast<int>(std::round(v.port_y));
    const double sw = v.cam_w / W, sh = v.cam_h / H, ccx = v.cam_x + v.cam_w / 2, ccy = v.cam_y + v.cam_h / 2;
    const Turn t = turn_of(v.angle);
    for (int sy = std::max(0, port_y); sy <= std::min(H - 1, H - 1 + port_y); ++sy)
        for (int sx = std::max(0, port_x); sx <= std::min(W - 1, W - 1 + port_x); ++sx) {
            const double ex = (sx - port_x + 0.5 - W / 2.0) * sw, ey = (sy - port_y + 0.5 - H / 2.0) * sh;
            const double rx = ccx + (t.c * ex - t.s * ey), ry = ccy + (t.s * ex + t.c * ey);
            if (!(rx >= 0 && rx < W && ry >= 0 && ry < H)) continue;
            const std::uint8_t* s =
                &room.rgba[(static_cast<std::size_t>(ry) * W + static_cast<std::size_t>(rx)) * 4];
            std::copy(s, s + 3, &out.rgba[(static_cast<std::size_t>(sy) * W + sx) * 4]);
        }
    return out;
}

std::string first_difference(const Picture& want, const Picture& got) {
    for (std::size_t i = 0; i < want.rgba.size(); ++i)
        if (want.rgba[i] != got.rgba[i])
            return "pixel (" + std::to_string(i / 4 % W) + ", " + std::to_string(i / 4 / W) + ") channel " +
                   std::to_string(i % 4) + ": want " + std::to_string(want.rgba[i]) + ", got " +
                   std::to_string(got.rgba[i]);
    return "";
}

// Positions on whole and half pixels, on fine binary fractions (where the
// unturned path steps without looking columns up) and anywhere.
double position(Random& rng, double lo, double hi) {
    const double v = rng.real(lo, hi);
    switch (rng.integer(0, 3)) {
        case 0: return std::floor(v);
        case 1: return std::floor(v) + 0.5;
        case 2: return std::floor(v * 16) / 16;
        default: return v;
    }
}

// v, or v moved by one to three ulps either way.
double nudged(Random& rng, double v) {
    const int ulps = static_cast<int>(rng.integer(-3, 3)) * static_cast<int>(rng.integer(0, 1));
    for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps * 1e300);
    return v;
}

double pick(Random& rng, std::initializer_list<double> values) {
    return *(values.begin() + rng.integer(0, static_cast<long long>(values.size()) - 1));
}

// A font of ragged glyphs up to 19 pixels wide, so rows take one group of
// eight or several, and some glyphs start left of their pen. A third cover
// their pixels wholly or not at all, as the game's faces do.
Font ragged_font(Random& rng) {
    Font f;
    f.name = "ragged";
    f.line_height = 12;
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        Glyph g;
        g.width = static_cast<int>(rng.integer(1, 19)), g.height = static_cast<int>(rng.integer(1, 12));
        g.xoffset = static_cast<int>(rng.integer(-2, 2)), g.yoffset = static_cast<int>(rng.integer(0, 3));
        g.advance = static_cast<int>(rng.integer(1, 20));
        g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
        const bool whole = rng.integer(0, 2) == 0;
        for (auto& v : g.coverage)
            v = static_cast<std::uint8_t>(whole ? pick(rng, {0, 255}) : pick(rng, {0, 255, 255, 128, 1, 254, 37}));
        f.glyphs[c] = std::move(g);
    }
    f.glyphs[U'?'] = f.glyphs[U'a'];
    return f;
}

TEST(Paths, RandomScenesMatchThePixelByPixelReference) {
    Random rng(20);
    const Font font = ragged_font(rng);
    for (int scene = 0; scene < 60; ++scene) {
        auto canvas = std::make_unique<Canvas>();
        canvas->begin_frame();
        Picture want = canvas->room_frame();
        // A ground of every colour and alpha, written with blending off.
        {
            Image ground;
            ground.width = W, ground.height = H;
            ground.frames.push_back(random_frame(rng, W, H));
            canvas->set_blend(false);
            canvas->draw_image(ground, 0, 0, 0);
            reference_image(want, State{.blend = false}, ground, 0, 0, 1, 1, 0, colors::white, 1);
        }
        State s;
        for (int draw = 0; draw < 40; ++draw) {
            s.blend = rng.integer(0, 4) != 0;
            s.masked = rng.integer(0, 2) == 0;
            s.alpha_test = rng.integer(0, 1) == 0;
            s.writes = rng.integer(0, 2) == 0 ? static_cast<unsigned>(rng.integer(0, 15)) : 0xFu;
            canvas->set_blend(s.blend);
            canvas->set_masked_blend(s.masked);
            canvas->set_alpha_test(s.alpha_test);
            canvas->set_color_write(s.writes & 1, s.writes & 2, s.writes & 4, s.writes & 8);
            const double alpha = pick(rng, {1, 1, 0.5, 0.8, 1.7, 0.02, 0, rng.real(0, 1)});
            // Black too: a black store writes nothing where the room is black already.
            const Rgb tint = rng.integer(0, 1)      ? colors::white
                             : rng.integer(0, 3) == 0 ? colors::black
                                                      : Rgb{static_cast<int>(rng.integer(0, 255)), static_cast<int>(rng.integer(0, 255)),
                                                     static_cast<int>(rng.integer(0, 255))};
            switch (rng.integer(0, 7)) {
                case 0: {
                    // The box's mask, as the game begins it: one alpha over the whole room.
                    State mask{.blend = false, .writes = 8};
                    canvas->set_blend(false);
                    canvas->set_alpha_test(false);
                    canvas->set_color_write(false, false, false, true);
                    const int a = static_cast<int>(rng.integer(0, 1));
                    canvas->fill_rect(0, 0, 99999, 99999, colors::black, a);
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) put(want, x, y, 0, 0, 0, a * 255, mask, 8);
                    break;
                }
                case 1: {
                    std::string text;
                    for (int i = 0, n = static_cast<int>(rng.integer(1, 30)); i < n; ++i)
                        text += rng.integer(0, 9) == 0 ? '\n' : static_cast<char>('a' + rng.integer(0, 25));
                    const double x = position(rng, -20, W), y = position(rng, -20, H);
                    canvas->draw_text(font, x, y, text, tint, alpha);
                    reference_text(want, s, font, x, y, text, tint, alpha, s.writes);
                    break;
                }
                case 2: {
                    // A rectangle: blending off, it writes its rows' spans
                    // over the mask without reading them.
                    const double x1 = position(rng, -20, W + 20), x2 = position(rng, -20, W + 20);
                    const double y1 = position(rng, -20, H + 20), y2 = position(rng, -20, H + 20);
                    canvas->fill_rect(x1, y1, x2, y2, tint, alpha);
                    const int a8 = raster::alpha8(alpha);
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x)
                            if (x + 0.5 >= std::min(x1, x2) && x + 0.5 < std::max(x1, x2) + 1 &&
                                y + 0.5 >= std::min(y1, y2) && y + 0.5 < std::max(y1, y2) + 1 &&
                                (!s.blend || a8 > 0))
                                put(want, x, y, tint.r, tint.g, tint.b, a8, s, s.writes);
                    break;
                }
                case 3: {
                    // A rounded outline: the pixels of the filled shape (drawn
                    // apart) with a neighbour above, below or beside outside
                    // it. It stays a pixel inside the picture, so all of its
                    // neighbours are there to look at.
                    const double x1 = position(rng, 1, W - 2), x2 = std::min(x1 + position(rng, 0, 200), W - 2.0);
                    const double y1 = position(rng, 1, H - 2), y2 = std::min(y1 + position(rng, 0, 60), H - 2.0);
                    const double radius = pick(rng, {0, 4, 10, 30, rng.real(0, 40)});
                    canvas->outline_round_rect(x1, y1, x2, y2, radius, radius, tint, alpha);
                    auto shape = std::make_unique<Canvas>();
                    shape->begin_frame();
                    shape->fill_round_rect(x1, y1, x2, y2, radius, radius, colors::white);
                    const Picture& inside = shape->room_frame();
                    const auto in = [&](int x, int y) { return inside.rgba[(static_cast<std::size_t>(y) * W + x) * 4] == 255; };
                    const int a8 = raster::alpha8(alpha);
                    for (int y = 1; y < H - 1; ++y)
                        for (int x = 1; x < W - 1; ++x)
                            if (in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1)) &&
                                (!s.blend || a8 > 0))
                                put(want, x, y, tint.r, tint.g, tint.b, a8, s, s.writes);
                    break;
                }
                default: {
                    Image im;
                    // Some are strips whose rows are all alike, as a beam's, long
                    // enough to cross the picture: their long rows pick texels by
                    // column alone.
                    const bool strip = rng.integer(0, 5) == 0;
                    if (strip) {
                        im.width = static_cast<int>(rng.integer(8, 60)), im.height = static_cast<int>(rng.integer(100, 900));
                        im.frames.push_back(strip_frame(random_frame(rng, im.width, 1), im.height));
                    } else {
                        im.width = static_cast<int>(rng.integer(1, 40)), im.height = static_cast<int>(rng.integer(1, 40));
                        im.frames.push_back(random_frame(rng, im.width, im.height));
                    }
                    if (!strip && rng.integer(0, 2) == 0) {
                        const int k = static_cast<int>(rng.integer(2, 3));
                        im.frames[0] = enlarged(rng, im.frames[0], k, rng.integer(0, 1) == 0);
                        im.width *= k, im.height *= k;
                    }
                    // Some frames have rows each one colour, as the rain's streaks
                    // do: registered, a turned draw looks their texels up by row.
                    const bool striped = rng.integer(0, 3) == 0;
                    if (striped) im.frames[0] = stripes_of(im.frames[0]);
                    // Registered art knows its rows alike; other frames are compared row by row.
                    if (strip || striped || rng.integer(0, 1) == 0) note_repeated_rows(im.frames[0]);
                    im.xorigin = position(rng, 0, im.width), im.yorigin = position(rng, 0, im.height);
                    // Some positions a few ulps off whole and half pixels,
                    // so centres land that close to texel edges.
                    const double x = nudged(rng, position(rng, -30, W + 30)), y = nudged(rng, position(rng, -30, H + 30));
                    // Squeezed rows read their texels in windows, mirrored ones backwards.
                    const double xs =
                        pick(rng, {1, 1, -1, 2, 1.5, 0.1, 0.5, 0.7, -0.7, 4, -2, 1e-7, 1e7, rng.real(-3, 3)});
                    // At 0.4 two short rows can cover eight texel rows, just
                    // more than a turned draw of a striped frame takes at once.
                    const double ys = pick(rng, {1, 1, -1, 2, 1.5, 0.5, 0.7, -0.7, 4, 0.4, 1e-7, rng.real(-3, 3)});
                    // 90 + 1e-11 turns so little off a quarter that a frame
                    // coordinate is all but constant along a row.
                    const double rot = pick(rng, {0, 0, 90, 180, 270, -90, 344, 30, 90 + 1e-11, 90 - 1e-11, 180 + 1e-9,
                                                  270 - 1e-13, 1e-7, rng.real(-720, 720)});
                    canvas->draw_image(im, 0, x, y, xs, ys, rot, tint, alpha);
                    reference_image(want, s, im, x, y, xs, ys, rot, tint, alpha);
                    break;
                }
            }
            canvas->set_color_write(true, true, true, true);
        }
        ASSERT_EQ(first_difference(want, canvas->room_frame()), "") << "scene " << scene;

        // Views of every kind, each shown again from the same room's frame
        // (a view shown twice in a frame shows the room as drawn).
        for (int view = 0; view < 8; ++view) {
            View v;
            switch (rng.integer(0, 3)) {
                case 0: break;  // the room as it is
                case 1: v.angle = pick(rng, {180, 90, 30, 344, rng.real(-360, 360)}); break;
                case 2:
                    v.cam_x = position(rng, -100, 100), v.cam_y = position(rng, -100, 100);
                    v.cam_w = pick(rng, {640, 320, 1280, rng.real(100, 900)});
                    v.cam_h = pick(rng, {480, 240, rng.real(100, 900)});
                    v.angle = pick(rng, {0, 180, rng.real(-360, 360)});
                    break;
                default: v.port_x = rng.real(-8, 8), v.port_y = rng.real(-8, 8), v.angle = pick(rng, {0, 180, 30}); break;
            }
            canvas->show_view(v);
            ASSERT_EQ(first_difference(reference_view(want, v), canvas->screen()), "")
                << "scene " << scene << " view angle " << v.angle << " camera " << v.cam_x << "," << v.cam_y << " "
                << v.cam_w << "x" << v.cam_h << " port " << v.port_x << "," << v.port_y;
        }
        // The room's frame is still the room's, once shown in place too.
        ASSERT_EQ(first_difference(want, canvas->room_frame()), "") << "scene " << scene << " after the view";
    }
}

// Small unturned draws as the game makes most of them (labels, bones,
// buttons): scale 1 or a whole stretch, upright or upside down, at whole,
// half and fine positions or a few ulps off them, so the rows and columns
// stepped without being looked up meet their ends; registered frames with
// and without rows alike, and frames picked by indices in and out of range.
TEST(Paths, SmallUnturnedDrawsMatchThePixelByPixelReference) {
    Random rng(22);
    for (int scene = 0; scene < 30; ++scene) {
        auto canvas = std::make_unique<Canvas>();
        canvas->begin_frame();
        Picture want = canvas->room_frame();
        for (int draw = 0; draw < 60; ++draw) {
            State s;
            s.blend = rng.integer(0, 5) != 0, s.masked = rng.integer(0, 3) == 0, s.alpha_test = rng.integer(0, 1) == 0;
            s.writes = rng.integer(0, 3) == 0 ? static_cast<unsigned>(rng.integer(0, 15)) : 0xFu;
            canvas->set_blend(s.blend), canvas->set_masked_blend(s.masked), canvas->set_alpha_test(s.alpha_test);
            canvas->set_color_write(s.writes & 1, s.writes & 2, s.writes & 4, s.writes & 8);
            Image im;
            im.width = static_cast<int>(rng.integer(1, 40)), im.height = static_cast<int>(rng.integer(1, 40));
            for (int i = 0, n = static_cast<int>(rng.integer(1, 3)); i < n; ++i) {
                im.frames.push_back(random_frame(rng, im.width, im.height));
                if (rng.integer(0, 3) != 0) note_repeated_rows(im.frames.back());
            }
            im.xorigin = position(rng, 0, im.width), im.yorigin = position(rng, 0, im.height);
            const double frame = pick(rng, {0, 1, 2.5, 2.9999999999999996, -0.0, -1, 7, rng.real(-5, 5)});
            const std::size_t n = im.frames.size();
            double i = std::fmod(std::floor(frame), static_cast<double>(n));
            if (i < 0) i += static_cast<double>(n);
            Image shown = im;
            shown.frames = {im.frames[static_cast<std::size_t>(i)]};
            const double x = nudged(rng, position(rng, -40, W)), y = nudged(rng, position(rng, -40, H));
            const double xs = pick(rng, {1, 1, 1, -1, 2, 3}), ys = pick(rng, {1, 1, 1, -1, 2, 3});
            const double rot = pick(rng, {0, 0, 0, 180});
            const Rgb tint = pick(rng, {0, 1}) ? colors::white : colors::black;
            const double alpha = pick(rng, {1, 1, 0.5});
            canvas->draw_image(im, frame, x, y, xs, ys, rot, tint, alpha);
            reference_image(want, s, shown, x, y, xs, ys, rot, tint, alpha);
        }
        ASSERT_EQ(first_difference(want, canvas->room_frame()), "") << "scene " << scene;
    }
}

// A draw state picked at random, to set on several canvases alike.
auto random_draw_state(Random& rng) {
    const bool blend = rng.integer(0, 3) != 0, masked = rng.integer(0, 3) == 0;
    const bool alpha_test = rng.integer(0, 3) == 0;
    const unsigned writes = rng.integer(0, 1) == 0 ? static_cast<unsigned>(rng.integer(0, 15)) : 0xFu;
    return [=](Canvas& c) {
        c.set_blend(blend), c.set_masked_blend(masked), c.set_alpha_test(alpha_test);
        c.set_color_write(writes & 1, writes & 2, writes & 4, writes & 8);
    };
}

// n images of one random frame each, at most w x h, their origins inside;
// with `noted`, some with their repeated rows noted.
std::vector<Image> random_images(Random& rng, int n, int w, int h, bool noted) {
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) {
        Image im;
        im.width = static_cast<int>(rng.integer(1, w)), im.height = static_cast<int>(rng.integer(1, h));
        im.xorigin = position(rng, 0, im.width), im.yorigin = position(rng, 0, im.height);
        im.frames.push_back(random_frame(rng, im.width, im.height));
        if (noted && rng.integer(0, 1) == 0) note_repeated_rows(im.frames.back());
        images.push_back(std::move(im));
    }
    return images;
}

// Runs a call on both canvases; `forgetting` first forgets what it knows
// (handing out its room's frame writes out all it has noted).
template <class F>
void on_both(Canvas& knowing, Canvas& forgetting, F&& call) {
    call(knowing);
    (void)forgetting.room_frame();
    call(forgetting);
}

// Frame after frame on one canvas, which clears only what earlier frames may
// have left, against a canvas made to forget that: it hands out its room's
// frame before every call, so every row counts as drawn and every clear is
// whole. Small draws of every kind under every draw state, black ones among
// them (which write nothing where the picture is black already), the box's
// mask, off-screen rows, views of every kind, the over-screen layer and
// frames with no view at all: the screens must match every frame.
TEST(Paths, FramesClearedInPartMatchFramesClearedWhole) {
    Random rng(21);
    const Font font = ragged_font(rng);
    const std::vector<Image> images = random_images(rng, 6, 40, 40, false);
    auto tracked = std::make_unique<Canvas>(), whole = std::make_unique<Canvas>();
    const auto both = [&](auto&& call) { on_both(*tracked, *whole, call); };
    for (int frame = 0; frame < 1000; ++frame) {
        both([](Canvas& c) { c.begin_frame(); });
        bool on_screen = false;
        for (int draw = 0, draws = static_cast<int>(rng.integer(0, 12)); draw < draws; ++draw) {
            both(random_draw_state(rng));
            const double alpha = pick(rng, {1, 1, 1, 0.5, 0.02, 0});
            const Rgb colour = rng.integer(0, 2) == 0   ? colors::black
                               : rng.integer(0, 1) == 0 ? colors::white
                                                        : Rgb{static_cast<int>(rng.integer(0, 255)), 0,
                                                              static_cast<int>(rng.integer(0, 255))};
            const double x1 = position(rng, -20, W + 20), y1 = position(rng, -20, H + 20);
            const double x2 = x1 + position(rng, -80, 80), y2 = y1 + position(rng, -80, 80);
            const double radius = pick(rng, {0, 0, 4, 30});
            switch (rng.integer(0, 9)) {
                case 0:
                    both([&](Canvas& c) { c.fill_round_rect(x1, y1, x2, y2, radius, radius, colour, alpha); });
                    break;
                case 1:
                    both([&](Canvas& c) { c.outline_round_rect(x1, y1, x2, y2, radius, radius, colour, alpha); });
                    break;
                case 2: {
                    // The box's mask: one alpha over the whole room, then its
                    // inside, and now and then another inside or a fill
                    // with blending off over them, each call on its own so
                    // that the whole canvas writes them out at once.
                    const double outside = pick(rng, {0, 1, 0.5}), inside = pick(rng, {1, 1, 0.5, 0});
                    const double x3 = position(rng, -20, W + 20), y3 = position(rng, -20, H + 20);
                    const double x4 = x3 + position(rng, -200, 200), y4 = y3 + position(rng, -80, 80);
                    const double other = pick(rng, {1, 0.5}), colour_too = rng.integer(0, 1) == 0;
                    const auto alpha_only = [](Canvas& c) {
                        c.set_blend(false);
                        c.set_alpha_test(false);
                        c.set_color_write(false, false, false, true);
                    };
                    both([&](Canvas& c) { alpha_only(c), c.fill_rect(0, 0, 99999, 99999, colors::black, outside); });
                    both([&](Canvas& c) {
                        alpha_only(c), c.fill_round_rect(x1, y1, x2, y2, radius, radius, colors::black, inside);
                    });
                    if (rng.integer(0, 1) == 0)
                        both([&](Canvas& c) {
                            alpha_only(c);
                            if (colour_too) c.set_color_write(true, true, true, true);
                            c.fill_rect(x3, y3, x4, y4, colour, other);
                        });
                    break;
                }
                case 3: {
                    std::string text;
                    for (int i = 0, n = static_cast<int>(rng.integer(1, 12)); i < n; ++i)
                        text += rng.integer(0, 7) == 0 ? '\n' : static_cast<char>('a' + rng.integer(0, 25));
                    both([&](Canvas& c) { c.draw_text(font, x1, y1, text, colour, alpha); });
                    break;
                }
                case 4: {
                    const double width = pick(rng, {1, 3, 12});
                    both([&](Canvas& c) { c.draw_line_shaded(x1, y1, x2, y2, width, colour, colors::white, alpha); });
                    break;
                }
                case 5: {
                    // An off-screen copy of the picture, one of its rows drawn back.
                    const int row = static_cast<int>(rng.integer(0, H - 1));
                    const bool copy = rng.integer(0, 1) == 0;
                    both([&](Canvas& c) {
                        if (!c.surface_exists(1)) c.surface_create(1);
                        if (copy) c.surface_copy_frame(1);
                        c.surface_draw_row(1, row, x1, y1);
                    });
                    break;
                }
                case 6: {
                    if (rng.integer(0, 2) != 0) break;
                    View v;
                    switch (rng.integer(0, 4)) {
                        case 0: v.port_x = pick(rng, {2, -3}), v.port_y = pick(rng, {0, 1.5}); break;
                        case 1: v.angle = pick(rng, {180, 30}); break;
                        case 2: v.cam_w = 0; break;  // shows black
                        default: break;              // the room as it is
                    }
                    both([&](Canvas& c) { c.show_view(v); });
                    on_screen = true;
                    break;
                }
                default: {
                    const Image& im = images[static_cast<std::size_t>(rng.integer(0, 5))];
                    const double scale = pick(rng, {1, 1, 2, -1, 0.5}), rotation = pick(rng, {0, 0, 90, 344});
                    both([&](Canvas& c) { c.draw_image(im, 0, x1, y1, scale, scale, rotation, colour, alpha); });
                    break;
                }
            }
            both([](Canvas& c) { c.set_color_write(true, true, true, true); });
        }
        if (!on_screen && rng.integer(0, 5) != 0) {
            // Most frames end shown as they are, the game's usual view.
            both([](Canvas& c) { c.show_view(View{}); });
            on_screen = true;
        }
        if (on_screen) {
            ASSERT_EQ(first_difference(whole->screen(), tracked->screen()), "") << "frame " << frame;
        }
        // Now and then the room's frame itself, alpha and all (which makes
        // the tracked canvas forget too).
        if (rng.integer(0, 9) == 0) {
            ASSERT_EQ(first_difference(whole->room_frame(), tracked->room_frame()), "") << "frame " << frame;
        }
    }
}

// Masked draws into the box's inside, one canvas keeping its mask noted and
// the other made to write it out before every call: the first takes an
// inside it knows to be opaque as blending off with the alpha test, and
// must fall back to the masked blend where a draw has lowered the alpha
// there (masked draws that write alpha, of sources part clear), on rows
// with and without an inside, upright, quarter-turned and turned.
TEST(Paths, MaskedDrawsOverTheBoxsInsideMatchTheMaskWrittenOut) {
    Random rng(23);
    const std::vector<Image> images = random_images(rng, 4, 30, 60, true);
    auto noted = std::make_unique<Canvas>(), written = std::make_unique<Canvas>();
    const auto both = [&](auto&& call) { on_both(*noted, *written, call); };
    for (int frame = 0; frame < 300; ++frame) {
        both([](Canvas& c) { c.begin_frame(); });
        const Rgb ground{static_cast<int>(rng.integer(0, 255)), 90, static_cast<int>(rng.integer(0, 255))};
        both([&](Canvas& c) { c.fill_rect(0, 0, W, H, ground, 0.7); });
        const double x1 = position(rng, -20, 300), y1 = position(rng, -20, 300);
        const double x2 = x1 + position(rng, 0, 400), y2 = y1 + position(rng, 0, 200);
        both([&](Canvas& c) {
            c.set_blend(false);
            c.set_color_write(false, false, false, true);
            c.fill_rect(0, 0, 99999, 99999, colors::black, 0);
            c.fill_rect(x1, y1, x2, y2, colors::black, 1);
            c.set_blend(true);
        });
        for (int draw = 0, draws = static_cast<int>(rng.integer(1, 10)); draw < draws; ++draw) {
            const bool alpha_too = rng.integer(0, 2) == 0;
            const Image& im = images[static_cast<std::size_t>(rng.integer(0, 3))];
            const double x = position(rng, x1 - 40, x2 + 40), y = position(rng, y1 - 40, y2 + 40);
            const double xs = pick(rng, {1, 2, -1, 1.5}), ys = pick(rng, {1, 3, 0.5, 8});
            const double rot = pick(rng, {0, 0, 90, 180, 270, 30, rng.real(-360, 360)});
            const Rgb tint = rng.integer(0, 1) == 0 ? colors::white : Rgb{200, 40, 120};
            const double alpha = pick(rng, {1, 1, 0.5});
            both([&](Canvas& c) {
                c.set_masked_blend(true);
                c.set_color_write(true, true, true, alpha_too);
                c.draw_image(im, 0, x, y, xs, ys, rot, tint, alpha);
                c.set_masked_blend(false);
            });
        }
        ASSERT_EQ(first_difference(written->room_frame(), noted->room_frame()), "") << "frame " << frame;
    }
}

// Frame after frame on two canvases that clear in part, the same outlines
// drawn on `together` at once and on `apart` one by one by draw(rng,
// together, apart), which says what it drew: over a coloured ground, under
// every draw state, over the box's mask now and then, in white or black, at
// every alpha. Now and then the room's frame is compared, alpha and all
// (which makes both canvases forget what they would clear); else the screen.
template <class Draw>
void expect_outlines_alike(std::uint64_t seed, Draw&& draw) {
    Random rng(seed);
    auto together = std::make_unique<Canvas>(), apart = std::make_unique<Canvas>();
    const auto both = [&](auto&& call) { call(*together), call(*apart); };
    for (int frame = 0; frame < 600; ++frame) {
        both([](Canvas& c) { c.begin_frame(); });
        const double gx = position(rng, -20, W), gy = position(rng, -20, H);
        const Rgb ground{static_cast<int>(rng.integer(0, 255)), 90, static_cast<int>(rng.integer(0, 255))};
        both([&](Canvas& c) { c.fill_rect(gx, gy, gx + 300, gy + 200, ground, 0.6); });
        if (rng.integer(0, 2) == 0) {
            const double outside = pick(rng, {0, 1, 0.5});
            both([&](Canvas& c) {
                c.set_blend(false);
                c.set_color_write(false, false, false, true);
                c.fill_rect(0, 0, 99999, 99999, colors::black, outside);
            });
        }
        both(random_draw_state(rng));
        const Rgb colour = pick(rng, {0, 1}) == 0 ? colors::white : colors::black;
        const double alpha = pick(rng, {1, 1, 0.5, 0});
        const std::string what = "frame " + std::to_string(frame) + ": " + draw(rng, *together, *apart, colour, alpha);
        if (rng.integer(0, 9) == 0) {
            ASSERT_EQ(first_difference(apart->room_frame(), together->room_frame()), "") << what;
            continue;
        }
        both([](Canvas& c) { c.show_view(View{}); });
        ASSERT_EQ(first_difference(apart->screen(), together->screen()), "") << what;
    }
}

std::string corners(double x1, double y1, double x2, double y2) {
    return std::to_string(x1) + ", " + std::to_string(y1) + " to " + std::to_string(x2) + ", " + std::to_string(y2);
}

// Rings drawn as one frame against the same outlines drawn one by one: thin
// or half off the picture, the corners given the wrong way round or rounded
// (drawn ring by ring), at fractional corners that may round to other pixels
// ring by ring.
TEST(Paths, RingsMatchTheirOutlinesDrawnOneByOne) {
    expect_outlines_alike(22, [](Random& rng, Canvas& rings, Canvas& apart, Rgb colour, double alpha) {
        const double x1 = position(rng, -30, W + 30), y1 = position(rng, -30, H + 30);
        const double x2 = x1 + position(rng, -10, 300), y2 = y1 + position(rng, -10, 150);
        const double radius = pick(rng, {0, 0, 0, 6});
        const int n = static_cast<int>(rng.integer(1, 6));
        rings.outline_rings(x1, y1, x2, y2, radius, radius, n, colour, alpha);
        for (int i = 0; i < n; ++i) apart.outline_round_rect(x1 - i, y1 - i, x2 + i, y2 + i, radius, radius, colour, alpha);
        return corners(x1, y1, x2, y2) + ", " + std::to_string(n) + " rings";
    });
}

// Outlines moved right and grown up and down, as the status bar's frame, at
// once against one by one: at whole corners (their runs moved and, where a
// pixel stored twice is as stored once, joined) and fractional ones (drawn
// one by one), with radii whole, half, fractional or above half the size,
// corners given the wrong way round, off the picture, and ends just either
// side of 256 and 512, where a sum's rounding steps change.
TEST(Paths, MovedOutlinesMatchTheirOutlinesDrawnOneByOne) {
    expect_outlines_alike(23, [](Random& rng, Canvas& together, Canvas& apart, Rgb colour, double alpha) {
        const double edge = pick(rng, {0, 256, 512});
        const double x1 = edge == 0 ? position(rng, -30, W + 30) : edge - std::floor(rng.real(-3, 16));
        const double x2 = x1 + (edge == 512 ? -position(rng, -10, 200) : position(rng, -10, 300));
        const double y1 = position(rng, -30, H + 30), y2 = y1 + position(rng, -10, 60);
        const double rx = pick(rng, {0, 10, 7.5, 3.3, 40}), ry = pick(rng, {rx, rx, 6.5, 2.7});
        const int nx = static_cast<int>(rng.integer(0, 3)), ny = static_cast<int>(rng.integer(1, 4));
        together.outline_round_rects(x1, y1, x2, y2, rx, ry, nx, ny, colour, alpha);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) apart.outline_round_rect(x1 + i, y1 - j, x2 + i, y2 + j, rx, ry, colour, alpha);
        return corners(x1, y1, x2, y2) + " r " + std::to_string(rx) + ", " + std::to_string(ry) + ", " +
               std::to_string(nx) + " by " + std::to_string(ny);
    });
}

}  // namespace
}  // namespace vl::test
