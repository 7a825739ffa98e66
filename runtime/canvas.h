// The software renderer: draws the room's frame into a 640 x 480 RGBA buffer
// in memory, applies the view when the frame is shown, and draws the
// over-screen layer on top in screen coordinates. What it produces is what the
// window presents and what --screenshot writes, pixel for pixel.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "runtime/assets.h"
#include "runtime/color.h"

namespace vl {

// The camera and the port, as the game sets them (see View in world.h).
struct View {
    double cam_x = 0, cam_y = 0;      // top-left of the part of the room shown
    double cam_w = 640, cam_h = 480;  // size of the part of the room shown
    double angle = 0;                 // degrees counter-clockwise about the camera's centre
    double port_x = 0, port_y = 0;    // offset of the shown picture on the screen (shakes)
    bool operator==(const View&) const = default;
};

// A 640 x 480 picture, 4 bytes a pixel in R, G, B, A order.
struct Picture {
    static constexpr int kWidth = 640, kHeight = 480;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kWidth * kHeight * 4, 0);
};

class Canvas {
public:
    static constexpr int kWidth = Picture::kWidth, kHeight = Picture::kHeight;

    // --- The frame ---------------------------------------------------------
    // Starts the room's frame: clears it to opaque black and puts the draw
    // state back to its defaults (blending on, normal blend, no alpha test,
    // all four channels written). Draw calls go to the room's frame.
    void begin_frame();
    // Shows the room's frame through the view on the screen picture; draw
    // calls after this go to the screen picture in screen coordinates (the
    // over-screen layer). The draw state is reset to its defaults.
    void show_view(const View& view);
    // The finished picture (after show_view and the over-screen layer).
    const Picture& screen() const { return screen_; }
    const Picture& room_frame() const { return room_; }

    // --- Draw state --------------------------------------------------------
    void set_blend(bool on);           // off: the source replaces the destination in the written channels
    void set_masked_blend(bool on);    // src * dst.a + dst * (1 - dst.a), with alpha test on
    void set_alpha_test(bool on);      // skip texels of zero alpha
    void set_color_write(bool r, bool g, bool b, bool a);

    // --- Drawing -----------------------------------------------------------
    // `frame` is an animation index (its whole part, wrapped). Rotation is in
    // degrees counter-clockwise about the image's origin; alpha above 1 draws
    // as 1, at or below 0 draws nothing.
    void draw_image(const Image& image, double frame, double x, double y, double xscale = 1, double yscale = 1,
                    double rotation = 0, Rgb tint = colors::white, double alpha = 1);
    // Left- and top-aligned; "\n" starts a new line; U+200B draws nothing.
    void draw_text(const Font& font, double x, double y, std::string_view text, Rgb color = colors::white,
                   double alpha = 1);
    // Width in pixels of the widest line of the text, and its height.
    static int text_width(const Font& font, std::string_view text);
    static int text_height(const Font& font, std::string_view text);

    // Rectangles from corner (x1, y1) to corner (x2, y2), both included.
    void fill_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha = 1);
    void outline_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha = 1);
    void fill_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                         double alpha = 1);
    void outline_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                            double alpha = 1);
    // A line `width` pixels thick, shaded from c1 at (x1, y1) to c2 at (x2, y2).
    void draw_line_shaded(double x1, double y1, double x2, double y2, double width, Rgb c1, Rgb c2,
                          double alpha = 1);

    // --- Off-screen pictures ----------------------------------------------
    // Off-screen pictures are keyed by their owner (an entity id). They live
    // in the renderer, not in the game state; the platform may lose them.
    bool surface_exists(std::uint64_t owner) const;
    void surface_create(std::uint64_t owner);  // 640 x 480, cleared
    void surface_release(std::uint64_t owner);
    void surface_copy_frame(std::uint64_t owner);  // copies the room's frame drawn so far
    // Draws the one-pixel row `row` of the picture with its left end at (x, y).
    void surface_draw_row(std::uint64_t owner, int row, double x, double y);
    void lose_surfaces();  // what a lost drawing context does (tests use it)

private:
    Picture room_, screen_;
    Picture* target_ = &room_;
    bool blend_ = true, masked_ = false, alpha_test_ = false;
    bool write_r_ = true, write_g_ = true, write_b_ = true, write_a_ = true;
    std::map<std::uint64_t, Picture> surfaces_;
    void reset_state();
};

}  // namespace vl
