// Off-screen pictures: the copy of the frame, its rows drawn back shifted,
// and what happens when the pictures are lost.
#include <gtest/gtest.h>

#include <memory>

#include "fixtures.h"

namespace vl::test {
namespace {

constexpr std::uint64_t kOwner = 42;

// A frame of vertical stripes, each colour 1 pixel wide, repeating.
void draw_stripes(Canvas& c) {
    const Rgb cycle[] = {colors::red, colors::yellow, colors::cyan, colors::blue, colors::magenta};
    for (int x = 0; x < Canvas::kWidth; ++x) c.fill_rect(x, 0, x, Canvas::kHeight - 1, cycle[x % 5]);
}

TEST(Surface, RowsOfTheCopyDrawBackShiftedOverTheUnshiftedFrame) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    draw_stripes(*c);
    const Picture before = c->room_frame();
    c->surface_create(kOwner);
    c->surface_copy_frame(kOwner);
    // What the glitch overlay does: every row back at its own shift.
    auto shift_of = [](int y) { return (y * 7) % 21 - 10; };
    for (int y = 0; y < Canvas::kHeight; ++y) c->surface_draw_row(kOwner, y, shift_of(y), y);
    for (int y : {0, 1, 2, 200, 479})
        for (int x : {0, 5, 9, 10, 11, 320, 629, 630, 639}) {
            const int s = shift_of(y);
            // Where the shifted row does not reach, the frame beneath shows.
            const int from = (x - s >= 0 && x - s < Canvas::kWidth) ? x - s : x;
            EXPECT_EQ(at(c->room_frame(), x, y), at(before, from, y)) << x << "," << y << " shift " << s;
        }
}

TEST(Surface, RowPositionRoundsLikeAnImage) {
    const std::pair<double, int> cases[] = {{2, 2}, {2.5, 2}, {2.6, 3}, {-1.5, -2}, {-1.4, -1}, {0.49, 0}};
    for (const auto& [x, shift] : cases) {
        auto c = std::make_unique<Canvas>();
        c->begin_frame();
        draw_stripes(*c);
        const Picture before = c->room_frame();
        c->surface_create(kOwner);
        c->surface_copy_frame(kOwner);
        c->surface_draw_row(kOwner, 7, x, 3.5);  // row 7 of the copy onto row 3
        EXPECT_EQ(at(c->room_frame(), 100, 3), at(before, 100 - shift, 7)) << x;
        EXPECT_EQ(at(c->room_frame(), 100, 4), at(before, 100, 4)) << x;
    }
}

TEST(Surface, CopyIsTheFrameAsDrawnSoFar) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->fill_rect(0, 0, 9, 0, colors::red);
    c->surface_create(kOwner);
    c->surface_copy_frame(kOwner);
    c->fill_rect(0, 0, 9, 0, colors::blue);  // after the copy: not in it
    c->surface_draw_row(kOwner, 0, 0, 0);
    EXPECT_EQ(at(c->room_frame(), 5, 0), (Px{255, 0, 0, 255}));
    // Each owner has its own picture; releasing one leaves the others.
    c->surface_create(7);
    c->surface_release(kOwner);
    EXPECT_FALSE(c->surface_exists(kOwner));
    EXPECT_TRUE(c->surface_exists(7));
}

TEST(Surface, LostPicturesAreGoneUntilCreatedAgainCleared) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->fill_rect(0, 0, 639, 479, colors::red);
    c->surface_create(kOwner);
    c->surface_copy_frame(kOwner);
    c->lose_surfaces();
    EXPECT_FALSE(c->surface_exists(kOwner));
    // Using a lost picture does nothing (and does not bring it back).
    c->fill_rect(0, 0, 639, 479, colors::blue);
    c->surface_copy_frame(kOwner);
    c->surface_draw_row(kOwner, 0, 0, 0);
    EXPECT_FALSE(c->surface_exists(kOwner));
    EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{0, 0, 255, 255}));
    // Created again it is empty: its rows draw nothing until the next copy.
    c->surface_create(kOwner);
    EXPECT_TRUE(c->surface_exists(kOwner));
    c->surface_draw_row(kOwner, 0, 0, 0);
    EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{0, 0, 255, 255}));
    c->fill_rect(0, 1, 639, 1, colors::yellow);
    c->surface_copy_frame(kOwner);
    c->surface_draw_row(kOwner, 1, 0, 0);
    EXPECT_EQ(at(c->room_frame(), 0, 0), (Px{255, 255, 0, 255}));
    // Rows outside the picture draw nothing.
    c->surface_draw_row(kOwner, -1, 0, 5);
    c->surface_draw_row(kOwner, 480, 0, 5);
    EXPECT_EQ(at(c->room_frame(), 0, 5), (Px{0, 0, 255, 255}));
}

}  // namespace
}  // namespace vl::test
