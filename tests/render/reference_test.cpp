// Small scenes compared pixel for pixel with reference pictures kept as
// character art in tests/render/reference/ (one character a pixel, named as
// in fixtures.h). Set VORLUMEN_UPDATE_REFERENCES=1 to rewrite them after an
// intended change, and review the diff.
#include <gtest/gtest.h>

#include <memory>

#include "fixtures.h"

namespace vl::test {
namespace {

// A bone: round knobs at both ends of a shaft, origin in its middle.
Image bone() {
    return art_image({".ww......ww.\n"
                      "wwwwwwwwwwww\n"
                      "wwwwwwwwwwww\n"
                      ".ww......ww.\n"},
                     6, 2);
}

TEST(Reference, BoxWithMaskedAndPlainBones) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    // The box: interior, a three-line border, the mask, RGB-only writes.
    c->fill_rect(8, 6, 31, 21, colors::black);
    for (int i = 0; i < 3; ++i) c->outline_rect(8 - i, 6 - i, 31 + i, 21 + i, colors::white);
    c->set_blend(false);
    c->set_color_write(false, false, false, true);
    c->fill_rect(0, 0, 99999, 99999, colors::black, 0);
    c->fill_rect(8, 6, 31, 21, colors::black, 1);
    c->set_blend(true);
    c->set_color_write(true, true, true, false);
    const Image b = bone();
    auto masked = [&](double x, double y, double xs, double ys, double rot, Rgb tint) {
        c->set_masked_blend(true);
        c->set_alpha_test(true);
        c->draw_image(b, 0, x, y, xs, ys, rot, tint);
        c->set_masked_blend(false);
        c->set_alpha_test(false);
    };
    masked(30, 12, 1, 1, 30, colors::white);    // across the right edge, turned
    masked(16, 7, 1, 1.5, 90, colors::cyan);    // across the top edge, upright
    masked(14, 19, 2, 1, 0, colors::yellow);    // along the bottom, stretched
    c->draw_image(b, 0, 20, 25.5, 1, 1, 0, colors::red);  // plainly, under the box
    expect_reference(c->room_frame(), 0, 0, 40, 28, "box_bones");
}

TEST(Reference, StatusBarFrameAndBars) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    // Bars of 40 points at 1.2 pixels each, as the status bar draws them.
    c->fill_rect(4, 5, 4 + 40 * 1.2, 15, colors::red);
    c->fill_rect(4, 5, 4 + 31.5 * 1.2, 15, colors::magenta);
    c->fill_rect(4, 5, 4 + 27 * 1.2, 15, colors::yellow);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) c->outline_round_rect(2 + i, 5 - j, 54 + i, 15 + j, 10, 10, colors::white);
    c->fill_round_rect(60, 3, 70, 17, 4, 3, colors::cyan);
    expect_reference(c->room_frame(), 0, 0, 74, 20, "status_bar");
}

TEST(Reference, SpritesTurnedAndFlipped) {
    const Image arrow = art_image({"....w...\n"
                                   "....ww..\n"
                                   "rrrrwww.\n"
                                   "rrrrwwww\n"
                                   "rrrrwww.\n"
                                   "....ww..\n"
                                   "....w...\n"},
                                  0, 3.5);
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    const double rotations[] = {0, 45, 90, 135, 200, 344};
    for (int i = 0; i < 6; ++i) c->draw_image(arrow, 0, 10 + 16 * i, 12, 1, 1, rotations[i]);
    c->draw_image(arrow, 0, 118, 12, -1.5, 1, 0);
    c->draw_image(arrow, 0, 122, 12, 1, -2, 0);
    expect_reference(c->room_frame(), 0, 0, 136, 24, "sprites_turned");
}

}  // namespace
}  // namespace vl::test
