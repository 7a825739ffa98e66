// Temporary: minimal canvas so the tree links until the renderer lands.
#include "runtime/canvas.h"

namespace vl {
// Keeps the draw switches and the off-screen pictures, while the drawing calls leave every pixel
// alone and text measures as zero. Starting a frame and showing it both go through this reset, so
// switches set while drawing the room do not carry over to the over-screen layer.
void Canvas::reset_state() {
    blend_ = true; masked_ = false; alpha_test_ = false;
    write_r_ = write_g_ = write_b_ = write_a_ = true;
}
void Canvas::begin_frame() { target_ = &room_; reset_state(); }
void Canvas::show_view(const View&) { screen_ = room_; target_ = &screen_; reset_state(); }
void Canvas::set_blend(bool on) { blend_ = on; }
void Canvas::set_masked_blend(bool on) { masked_ = on; }
void Canvas::set_alpha_test(bool on) { alpha_test_ = on; }
void Canvas::set_color_write(bool r, bool g, bool b, bool a) { write_r_ = r; write_g_ = g; write_b_ = b; write_a_ = a; }
void Canvas::draw_image(const Image&, double, double, double, double, double, double, Rgb, double) {}
void Canvas::draw_text(const Font&, double, double, std::string_view, Rgb, double) {}
int Canvas::text_width(const Font&, std::string_view) { return 0; }
int Canvas::text_height(const Font&, std::string_view) { return 0; }
void Canvas::fill_rect(double, double, double, double, Rgb, double) {}
void Canvas::outline_rect(double, double, double, double, Rgb, double) {}
void Canvas::fill_round_rect(double, double, double, double, double, double, Rgb, double) {}
void Canvas::outline_round_rect(double, double, double, double, double, double, Rgb, double) {}
void Canvas::draw_line_shaded(double, double, double, double, double, Rgb, Rgb, double) {}
// Looks up with count because operator[] would insert a picture for the owner it was only asked
// about.
bool Canvas::surface_exists(std::uint64_t owner) const { return surfaces_.count(owner) != 0; }
// Assigning also replaces a picture the owner already has, so a second create sets it back to all
// zero bytes.
void Canvas::surface_create(std::uint64_t owner) { surfaces_[owner] = Picture{}; }
// Erasing an owner without a picture does nothing, so releasing twice is harmless.
void Canvas::surface_release(std::uint64_t owner) { surfaces_.erase(owner); }
void Canvas::surface_copy_frame(std::uint64_t owner) { surfaces_[owner] = room_; }
void Canvas::surface_draw_row(std::uint64_t, int, double, double) {}
// Afterwards surface_exists is false for every owner until a picture is stored again.
void Canvas::lose_surfaces() { surfaces_.clear(); }
}  // namespace vl
