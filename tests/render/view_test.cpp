// The view: the camera's part of the room put on the screen, turned, zoomed
// and shifted by the port; then the over-screen layer in screen coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures.h"

namespace vl::test {
namespace {

// A room frame where every pixel's colour tells its position.
std::unique_ptr<Canvas> coded_room() {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    auto& px = const_cast<Picture&>(c->room_frame()).rgba;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            auto* d = &px[static_cast<std::size_t>((y * Canvas::kWidth + x) * 4)];
            d[0] = static_cast<std::uint8_t>(x & 255), d[1] = static_cast<std::uint8_t>(y & 255);
            d[2] = static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4), d[3] = 255;
        }
    return c;
}

Px coded(int x, int y) { return {x & 255, y & 255, (x >> 8) | (y >> 8) << 4, 255}; }
const Px kBlack{0, 0, 0, 255};

TEST(View, DefaultShowsTheRoomAsItIsAndOpaque) {
    auto c = coded_room();
    const_cast<Picture&>(c->room_frame()).rgba[3] = 0;  // a mask value stays in the room's frame
    c->show_view(View{});
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}, {17, 301}})
        EXPECT_EQ(at(c->screen(), x, y), coded(x, y)) << x << "," << y;
}

TEST(View, ScreenIsOpaqueWhateverTheRoomFramesAlpha) {
    for (double angle : {0.0, 180.0, 30.0}) {
        auto c = coded_room();
        c->set_blend(false);
        c->set_color_write(false, false, false, true);
        c->fill_rect(0, 0, 639, 479, colors::black, 0);  // a mask of 0 everywhere
        View v;
        v.angle = angle;
        c->show_view(v);
        for (auto [x, y] : {std::pair{320, 240}, {100, 200}, {639, 479}, {0, 0}})
            EXPECT_EQ(at(c->screen(), x, y).a, 255) << "angle " << angle << " at " << x << "," << y;
    }
}

TEST(View, AngleTurnsThePictureCounterClockwise) {
    struct Case {
        double angle;
        int room_x, room_y, screen_x, screen_y;
    };
    const Case cases[] = {
        {180, 0, 0, 639, 479},
        {180, 330, 250, 309, 229},
        {-180, 10, 470, 629, 9},
        {90, 330, 240, 320, 229},  // the room's +x axis points up the screen
        {90, 320, 250, 330, 239},  // and its +y axis to the right
        {270, 330, 240, 319, 250},
        {360, 17, 23, 17, 23},
    };
    for (const Case& k : cases) {
        auto c = coded_room();
        View v;
        v.angle = k.angle;
        c->show_view(v);
        EXPECT_EQ(at(c->screen(), k.screen_x, k.screen_y), coded(k.room_x, k.room_y)) << k.angle;
    }
    // Turned by 90, the corners of the screen show beyond the room: black.
    auto c = coded_room();
    View v;
    v.angle = 90;
    c->show_view(v);
    EXPECT_EQ(at(c->screen(), 0, 0), kBlack);
    EXPECT_EQ(at(c->screen(), 320, 0), coded(559, 240));
}

TEST(View, CameraSizeZoomsAboutTheCameraAndAnEmptyCameraShowsBlack) {
    struct Case {
        View view;
        int screen_x, screen_y;
        Px expected;
    };
    const Case cases[] = {
        // Half the room's size, doubled on the screen.
        {{160, 120, 320, 240}, 0, 0, coded(160, 120)},
        {{160, 120, 320, 240}, 1, 1, coded(160, 120)},
        {{160, 120, 320, 240}, 2, 1, coded(161, 120)},
        {{160, 120, 320, 240}, 639, 479, coded(479, 359)},
        // Twice the room's size: the room in the middle at half size.
        {{-320, -240, 1280, 960}, 160, 120, coded(1, 1)},
        {{-320, -240, 1280, 960}, 159, 120, kBlack},
        {{-320, -240, 1280, 960}, 479, 359, coded(639, 479)},
        // The zoom-out's steps from the centre: 0 x 0 shows nothing at all.
        {{320, 240, 0, 0}, 320, 240, kBlack},
        {{312, 234, 16, 12}, 0, 0, coded(312, 234)},
        {{312, 234, 16, 12}, 639, 479, coded(327, 245)},
        // A camera beyond the room shows black where the room is not.
        {{-100, 0, 640, 480}, 99, 0, kBlack},
        {{-100, 0, 640, 480}, 100, 0, coded(0, 0)},
    };
    for (const Case& k : cases) {
        auto c = coded_room();
        c->show_view(k.view);
        EXPECT_EQ(at(c->screen(), k.screen_x, k.screen_y), k.expected)
            << "camera " << k.view.cam_x << "," << k.view.cam_y << " " << k.view.cam_w << "x" << k.view.cam_h
            << " at screen " << k.screen_x << "," << k.screen_y;
    }
}

TEST(View, PortOffsetRoundsToWholePixelsHalvesAwayFromZero) {
    struct Case {
        double port;
        int shift;
    };
    const Case cases[] = {{0, 0},  {0.482, 0}, {0.5, 1},   {0.646, 1}, {1.95, 2},
                          {-0.3, 0}, {-0.5, -1}, {-0.89, -1}, {-10, -10}};
    for (const Case& k : cases) {
        auto c = coded_room();
        View v;
        v.port_x = k.port;
        v.port_y = -k.port;
        c->show_view(v);
        // Screen (x, y) shows the room at (x - shift, y + shift).
        EXPECT_EQ(at(c->screen(), 100, 100), coded(100 - k.shift, 100 + k.shift)) << k.port;
        // The edge the port leaves uncovered is black.
        if (k.shift > 0) {
            EXPECT_EQ(at(c->screen(), k.shift - 1, 479 - (k.shift - 1)), kBlack) << k.port;
        } else if (k.shift < 0) {
            EXPECT_EQ(at(c->screen(), 639, 0), kBlack) << k.port;
        }
    }
}

TEST(View, TurnAndShiftTogether) {
    auto c = coded_room();
    View v;
    v.angle = 180;
    v.port_x = 2;
    v.port_y = 1;
    c->show_view(v);
    // The turned picture, then moved on the screen by the port.
    EXPECT_EQ(at(c->screen(), 2, 1), coded(639, 479));
    EXPECT_EQ(at(c->screen(), 641 - 330, 480 - 250), coded(330, 250));
    EXPECT_EQ(at(c->screen(), 1, 1), kBlack);
}

TEST(View, RoomShownAsItIsLeavesTheNextFrameFresh) {
    // The plain view shows the room's frame in place; what the frames after
    // it draw must not see the pictures that were swapped.
    auto c = coded_room();
    auto& room = const_cast<Picture&>(c->room_frame()).rgba;
    for (std::size_t i = 3; i < room.size(); i += 4 * 7) room[i] = static_cast<std::uint8_t>(i % 251);  // a mask
    const std::vector<std::uint8_t> drawn = room;
    c->show_view(View{});
    EXPECT_EQ(at(c->screen(), 3, 7), (Px{3, 7, 0, 255}));
    c->fill_rect(0, 0, 1, 0, colors::yellow);  // over-screen layer
    EXPECT_EQ(at(c->screen(), 0, 0), (Px{255, 255, 0, 255}));
    EXPECT_EQ(at(c->screen(), 2, 0), coded(2, 0));
    EXPECT_TRUE(c->room_frame().rgba == drawn);  // alpha and all, without the layer over it
    for (std::size_t i = 3; i < c->screen().rgba.size(); i += 4) ASSERT_EQ(c->screen().rgba[i], 255) << i / 4;
    const Canvas copy = *c;  // a copied canvas carries on alike
    for (Canvas* canvas : {c.get(), const_cast<Canvas*>(&copy)}) {
        canvas->begin_frame();
        canvas->fill_rect(5, 5, 5, 5, colors::red);
        EXPECT_EQ(at(canvas->room_frame(), 0, 0), kBlack);
        EXPECT_EQ(at(canvas->room_frame(), 5, 5), (Px{255, 0, 0, 255}));
        canvas->show_view(View{});
        EXPECT_EQ(at(canvas->screen(), 0, 0), kBlack);
        EXPECT_EQ(at(canvas->screen(), 2, 0), kBlack);
        EXPECT_EQ(at(canvas->screen(), 5, 5), (Px{255, 0, 0, 255}));
        // Shown a second time, shifted, in the same frame: the same room.
        View shifted;
        shifted.port_x = 1;
        canvas->show_view(shifted);
        EXPECT_EQ(at(canvas->screen(), 6, 5), (Px{255, 0, 0, 255}));
        EXPECT_EQ(at(canvas->screen(), 5, 5), kBlack);
    }
}

TEST(View, OverScreenLayerIsNeitherTurnedNorShifted) {
    auto c = std::make_unique<Canvas>();
    c->begin_frame();
    c->fill_rect(10, 10, 12, 12, colors::red);  // room: turned away by the view
    View v;
    v.angle = 180;
    v.port_x = 5;
    v.port_y = -3;
    v.cam_w = 320;
    v.cam_h = 240;
    c->show_view(v);
    c->fill_rect(10, 10, 12, 12, colors::yellow);
    c->set_blend(false);
    c->fill_rect(20, 10, 20, 10, colors::cyan, 0.25);  // never makes the screen see-through
    EXPECT_EQ(at(c->screen(), 10, 10), (Px{255, 255, 0, 255}));
    EXPECT_EQ(at(c->screen(), 12, 12), (Px{255, 255, 0, 255}));
    EXPECT_EQ(at(c->screen(), 13, 12), kBlack);
    EXPECT_EQ(at(c->screen(), 20, 10), (Px{0, 255, 255, 255}));
}

}  // namespace
}  // namespace vl::test
