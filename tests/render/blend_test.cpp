// Blends, the box's alpha mask, write masks, the alpha test, tint and alpha.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "fixtures.h"

namespace vl::test {
namespace {

// A box like the battle's, small: black interior (4,4)-(11,11), a white
// border three lines thick around it, then the mask written into alpha and
// the RGB-only writes that hold for the rest of the frame.
void draw_box(Canvas& c) {
    c.fill_rect(4, 4, 11, 11, colors::black);
    for (int i = 0; i < 3; ++i) c.outline_rect(4 - i, 4 - i, 11 + i, 11 + i, colors::white);
    c.set_blend(false);
    c.set_color_write(false, false, false, true);
    c.fill_rect(0, 0, 99999, 99999, colors::black, 0);
    c.fill_rect(4, 4, 11, 11, colors::black, 1);
    c.set_blend(true);
    c.set_color_write(true, true, true, false);
}

void draw_masked(Canvas& c, const Image& im, double x, double y) {
    c.set_masked_blend(true);
    c.draw_image(im, 0, x, y);
    c.set_masked_blend(false);
}

class BoxMask : public ::testing::Test {
protected:
    std::unique_ptr<Canvas> canvas = std::make_unique<Canvas>();
    Canvas& c = *canvas;
    void SetUp() override {
        c.begin_frame();
        draw_box(c);
    }
    std::string row(int y) const { return dump(c.room_frame(), 0, y, 18, 1); }
};

TEST_F(BoxMask, MaskIsOneOnTheInteriorOnly) {
    EXPECT_EQ(dump_alpha(c.room_frame(), 0, 3, 16, 1), "0000000000000000\n");
    EXPECT_EQ(dump_alpha(c.room_frame(), 0, 4, 16, 1), "0000111111110000\n");
    EXPECT_EQ(at(c.room_frame(), 639, 479).a, 0);
    // The colours are the box's: writing the mask left them alone.
    EXPECT_EQ(row(4), "kkwwwwwwwwwwwwkkkk\n");
    EXPECT_EQ(row(6), "kkwwwkkkkkkwwwkkkk\n");
}

TEST_F(BoxMask, MaskedImageIsCutAtTheInteriorEdge) {
    // Red, half-transparent white and clear texels, running from inside the
    // interior over the border and out of the box.
    const Image im = art_image({"rrrrrrrrrr\nhhhhhhhhhh\nr.r.r.r.r.\n"});
    draw_masked(c, im, 8, 6);
    // Inside the mask the texel's colour replaces the frame's at full
    // strength, even the half-transparent one; outside nothing changes.
    EXPECT_EQ(row(6), "kkwwwkkkrrrrwwkkkk\n");
    EXPECT_EQ(row(7), "kkwwwkkkwwwwwwkkkk\n");
    // Clear texels are skipped by the alpha test: the interior (and at x 11
    // the border's innermost line) shows through.
    EXPECT_EQ(row(8), "kkwwwkkkrkrwwwkkkk\n");
}

TEST_F(BoxMask, RgbOnlyWritesKeepTheMaskForLaterDraws) {
    const std::string mask_before = dump_alpha(c.room_frame(), 0, 0, 18, 18);
    // A plain opaque draw over the whole box and a half-transparent fill.
    c.draw_image(solid_image(18, 18, 'g'), 0, 0, 0);
    c.fill_rect(0, 0, 17, 17, colors::blue, 0.5);
    EXPECT_EQ(dump_alpha(c.room_frame(), 0, 0, 18, 18), mask_before);
    // So a masked draw after them is still cut at the same edge.
    draw_masked(c, solid_image(10, 1, 'r'), 8, 6);
    const Px green_blue = at(c.room_frame(), 12, 6);
    EXPECT_EQ(at(c.room_frame(), 11, 6), (Px{255, 0, 0, 255}));
    EXPECT_EQ(green_blue, (Px{0, 127, 128, 0}));
}

TEST(Blend, NormalIsStraightAlphaSourceOver) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->fill_rect(0, 0, 0, 0, colors::blue);
    c->fill_rect(0, 0, 0, 0, colors::red, 0.5);  // weight 128 of 255
    EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{128, 0, 127, 255}));
    // Over a transparent pixel the alpha adds up as source over.
    c->set_blend(false);
    c->fill_rect(1, 0, 1, 0, colors::black, 0);
    c->set_blend(true);
    c->fill_rect(1, 0, 1, 0, colors::white, 0.5);
    EXPECT_EQ(at(c->room_frame(), 1, 0), (Px{128, 128, 128, 128}));
}

TEST(Blend, WriteMaskPicksTheChannels) {
    struct Case {
        bool r, g, b, a;
        Px expected;
    };
    const Case cases[] = {
        {true, true, true, true, {255, 255, 255, 128}},
        {true, false, false, false, {255, 0, 0, 255}},
        {false, true, false, true, {0, 255, 0, 128}},
        {false, false, true, false, {0, 0, 255, 255}},
        {false, false, false, false, {0, 0, 0, 255}},
    };
    for (const Case& k : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->set_blend(false);
        c->set_color_write(k.r, k.g, k.b, k.a);
        c->fill_rect(0, 0, 0, 0, colors::white, 0.5);
        EXPECT_EQ(at(c->room_frame(), 0, 0), k.expected) << k.r << k.g << k.b << k.a;
    }
}

TEST(Blend, AlphaTestSkipsClearTexels) {
    const Image im = art_image({"r.h\n"});
    struct Case {
        bool blend, test;
        Px clear_texel;  // what the '.' texel leaves at (1, 0)
        Px half_texel;   // what the 'h' texel leaves at (2, 0)
    };
    const Case cases[] = {
        {true, false, {0, 0, 0, 255}, {128, 128, 128, 255}},     // clear changes nothing anyway
        {false, false, {0, 0, 0, 0}, {255, 255, 255, 128}},      // blending off copies it
        {false, true, {0, 0, 0, 255}, {255, 255, 255, 128}},     // unless the test skips it
    };
    for (const Case& k : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->set_blend(k.blend);
        c->set_alpha_test(k.test);
        c->draw_image(im, 0, 0, 0);
        EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{255, 0, 0, 255}));
        EXPECT_EQ(at(c->room_frame(), 1, 0), k.clear_texel) << k.blend << k.test;
        EXPECT_EQ(at(c->room_frame(), 2, 0), k.half_texel) << k.blend << k.test;
    }
}

TEST(Blend, AlphaAboveOneDrawsAsOneAndAtOrBelowZeroNotAtAll) {
    const Image white = solid_image(1, 1, 'w');
    const Font font = block_font();
    // Every primitive, drawn in white over red at pixel (0, 1).
    using Draw = void (*)(Canvas&, const Image&, const Font&, double);
    const std::pair<const char*, Draw> primitives[] = {
        {"image", [](Canvas& c, const Image& im, const Font&, double a) { c.draw_image(im, 0, 0, 1, 1, 1, 0, colors::white, a); }},
        {"rect", [](Canvas& c, const Image&, const Font&, double a) { c.fill_rect(0, 1, 0, 1, colors::white, a); }},
        {"text", [](Canvas& c, const Image&, const Font& f, double a) { c.draw_text(f, 0, 0, "A", colors::white, a); }},
        {"line", [](Canvas& c, const Image&, const Font&, double a) {
             c.draw_line_shaded(0, 1.5, 1, 1.5, 1, colors::white, colors::white, a);
         }},
    };
    const std::pair<double, int> alphas[] = {{1.5, 255}, {1, 255}, {1.08, 255}, {0.5, 128}, {0, 0}, {-0.37, 0}};
    for (const auto& [name, draw] : primitives)
        for (const auto& [alpha, weight] : alphas) {
            auto c = std::make_unique<Canvas>();
            c->begin_frame();
            c->fill_rect(0, 0, 5, 5, colors::red);
            draw(*c, white, font, alpha);
            EXPECT_EQ(at(c->room_frame(), 0, 1), (Px{255, weight, weight, 255})) << name << " at alpha " << alpha;
        }
}

// Black stores pass over what is black already, and must still write
// everything else like any other colour would, or skip it.
TEST(Blend, BlackFillsOverColourWriteAsAnyColourWould) {
    struct Case {
        bool blend, test, alpha_write;
        double alpha;
        Px expected;  // over opaque red
    };
    const Case cases[] = {
        {true, false, true, 1, {0, 0, 0, 255}},
        {false, false, true, 1, {0, 0, 0, 255}},
        {false, false, false, 0, {0, 0, 0, 255}},   // blending off, the colour only
        {false, false, true, 0, {0, 0, 0, 0}},      // not black, then: alpha 0
        {false, true, false, 0, {255, 0, 0, 255}},  // the alpha test skips it
        {true, false, true, 0.5, {127, 0, 0, 255}},
    };
    for (const Case& k : cases)
        for (const bool outline : {false, true}) {
            auto c = std::make_unique<Canvas>();
            c->begin_frame();
            c->fill_rect(0, 0, 5, 5, colors::red);
            c->set_blend(k.blend);
            c->set_alpha_test(k.test);
            c->set_color_write(true, true, true, k.alpha_write);
            if (outline) c->outline_rect(0, 0, 4, 4, colors::black, k.alpha);
            else c->fill_rect(0, 0, 4, 4, colors::black, k.alpha);
            EXPECT_EQ(at(c->room_frame(), 0, 0), k.expected)
                << k.blend << k.test << k.alpha_write << " alpha " << k.alpha << (outline ? " outline" : " fill");
        }
}

TEST(Blend, TintMultipliesTheTexelColour) {
    const Image im = art_image({"wr\n"});
    struct Case {
        Rgb tint;
        Px white, red;
    };
    const Case cases[] = {
        {colors::white, {255, 255, 255, 255}, {255, 0, 0, 255}},
        {colors::orange, {255, 160, 64, 255}, {255, 0, 0, 255}},
        {colors::cyan, {0, 255, 255, 255}, {0, 0, 0, 255}},
        {colors::afterimage, {110, 17, 171, 255}, {110, 0, 0, 255}},
        {{128, 128, 128}, {128, 128, 128, 255}, {128, 0, 0, 255}},
    };
    for (const Case& k : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        c->draw_image(im, 0, 0, 0, 1, 1, 0, k.tint);
        EXPECT_EQ(at(c->room_frame(), 0, 0), k.white);
        EXPECT_EQ(at(c->room_frame(), 1, 0), k.red);
    }
}

TEST(Blend, DrawStateStartsEachFrameAtItsDefaults) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->set_blend(false);
    c->set_masked_blend(true);
    c->set_alpha_test(true);
    c->set_color_write(false, false, false, false);
    c->begin_frame();
    c->fill_rect(0, 0, 0, 0, colors::white, 0.5);
    EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{128, 128, 128, 255}));
    // show_view resets it as well, for the over-screen layer.
    c->set_color_write(false, false, false, false);
    c->show_view(View{});
    c->fill_rect(0, 0, 0, 0, colors::red);
    EXPECT_EQ(at(c->screen(), 0, 0), (Px{255, 0, 0, 255}));
}

TEST(Canvas, CopyDrawsIntoItsOwnPictures) {
    auto a = std::make_unique<Canvas>();
    a->begin_frame();
    auto b = std::make_unique<Canvas>(*a);
    b->fill_rect(0, 0, 0, 0, colors::red);
    a.reset();  // the copy never drew into, or through, the original
    EXPECT_EQ(at(b->room_frame(), 0, 0), (Px{255, 0, 0, 255}));
    b->show_view(View{});
    Canvas c = *b;
    c.fill_rect(1, 0, 1, 0, colors::yellow);
    EXPECT_EQ(at(c.screen(), 1, 0), (Px{255, 255, 0, 255}));
    EXPECT_EQ(at(b->screen(), 1, 0), (Px{0, 0, 0, 255}));
}

// A whole-frame alpha store (the box's mask begins so) followed by draws that
// read or write alpha in some rows: the pictures must come out as if the store
// had been written at once. The reference writes it as two half-frame fills.
struct AfterMask {
    const char* name;
    void (*draw)(Canvas&);
};
void PrintTo(const AfterMask& m, std::ostream* os) { *os << m.name; }

const Image& red_bar() {
    static const Image im = art_image({"rrrrrrrrrr\nhhhhhhhhhh\nr.r.r.r.r.\n"});
    return im;
}

// An alpha alone stored with blending off (as the box's mask is); the draw
// state is left with blending on and every channel written.
void alpha_fill(Canvas& c, double x1, double y1, double x2, double y2, double alpha) {
    c.set_blend(false);
    c.set_color_write(false, false, false, true);
    c.fill_rect(x1, y1, x2, y2, colors::black, alpha);
    c.set_blend(true);
    c.set_color_write(true, true, true, true);
}

void masked_bar(Canvas& c, double x, double y, double xscale, double yscale) {
    c.set_masked_blend(true);
    c.draw_image(red_bar(), 0, x, y, xscale, yscale);
    c.set_masked_blend(false);
}

const AfterMask kAfterMask[] = {
    {"nothing", [](Canvas&) {}},
    {"a masked image",
     [](Canvas& c) {
         c.set_masked_blend(true);
         c.draw_image(red_bar(), 0, 100, 200);
         c.set_masked_blend(false);
     }},
    {"an interior, then a masked image over its edge",
     [](Canvas& c) {
         c.fill_round_rect(90, 190, 104, 204, 3, 3, colors::black, 1);
         c.set_masked_blend(true);
         c.draw_image(red_bar(), 0, 100, 200, 2, 3, 30);
         c.set_masked_blend(false);
     }},
    {"an interior, a half-clear masked image inside it, then a draw writing alpha on its rows",
     [](Canvas& c) {
         alpha_fill(c, 60, 150, 200, 230, 1);
         masked_bar(c, 100, 200, 3, 2);
         c.fill_rect(0, 203, 639, 203, colors::blue, 0.5);
     }},
    {"alpha written below 255 on some rows, then an interior over them and a masked image",
     [](Canvas& c) {
         alpha_fill(c, 0, 0, 639, 479, 0.2);
         alpha_fill(c, 60, 150, 200, 230, 1);
         masked_bar(c, 100, 200, 3, 2);
     }},
    {"blended draws that write alpha",
     [](Canvas& c) {
         c.set_blend(true);
         c.set_color_write(true, true, true, true);
         c.fill_rect(10, 470, 20, 479, colors::blue, 0.5);
         c.outline_round_rect(300, 5, 340, 40, 6, 6, colors::white, 0.7);
         c.draw_text(block_font(), 600, 100, "ab\nc", colors::yellow, 0.6);
         c.draw_line_shaded(0, 300, 639, 310, 3, colors::red, colors::blue, 0.4);
     }},
    {"an image writing alpha into part of its rows, then a masked image and an interior over them",
     [](Canvas& c) {
         c.set_color_write(true, true, true, true);
         c.draw_image(red_bar(), 0, 100, 200, 2, 1);
         masked_bar(c, 95, 200, 3, 1);
         alpha_fill(c, 90, 201, 140, 201, 0.5);
         masked_bar(c, 80, 200, 4, 1);
     }},
    {"the frame copied into a picture and drawn back",
     [](Canvas& c) {
         c.surface_create(7);
         c.surface_copy_frame(7);
         c.set_blend(true);
         c.set_color_write(true, true, true, true);
         c.surface_draw_row(7, 5, 3, 250);
     }},
};

class WholeFrameAlpha : public ::testing::TestWithParam<AfterMask> {};

TEST_P(WholeFrameAlpha, ReadsAsIfWrittenAtOnce) {
    for (const int alpha : {0, 77}) {
        for (const View& view : {View{}, View{.port_x = 3, .port_y = -2}}) {
            auto pictures = [&](bool whole) {
                Canvas c;
                c.begin_frame();
                c.draw_image(solid_image(40, 30, 'g'), 0, 95, 185);
                c.set_blend(false);
                c.set_color_write(false, false, false, true);
                if (whole) {
                    c.fill_rect(0, 0, 99999, 99999, colors::black, alpha / 255.0);
                } else {
                    c.fill_rect(0, 0, 639, 239, colors::black, alpha / 255.0);
                    c.fill_rect(0, 240, 639, 479, colors::black, alpha / 255.0);
                }
                c.set_blend(true);
                c.set_color_write(true, true, true, false);
                GetParam().draw(c);
                c.show_view(view);
                const auto screen = c.screen().rgba;
                return std::pair{screen, c.room_frame().rgba};
            };
            const auto [want_screen, want_room] = pictures(false);
            const auto [screen, room] = pictures(true);
            EXPECT_TRUE(screen == want_screen) << "screen, alpha " << alpha << ", port " << view.port_x;
            EXPECT_TRUE(room == want_room) << "room, alpha " << alpha << ", port " << view.port_x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, WholeFrameAlpha, ::testing::ValuesIn(kAfterMask),
                         [](const auto& info) {
                             std::string name;
                             for (const char* ch = info.param.name; *ch; ++ch)
                                 name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
                             return name;
                         });

}  // namespace
}  // namespace vl::test
