// kuang - the battle box.
#include "core/kuang.h"

#include "runtime/numeric.h"

namespace vl {

void Kuang::create(Game& g) {
    x = 320;
    y = 320;
    Global& gl = g.global;
    gl.f_x = 320;
    gl.f_y = 320;
    gl.f_w = 575;
    gl.f_h = 128;
    gl.xrad = 0;
    gl.yrad = 0;
}

void Kuang::step(Game& g) {
    const Global& gl = g.global;
    // The height follows at half the rate of the width.
    width += (gl.f_w - width) / 5;
    height += (gl.f_h - height) / 10;
    x += (gl.f_x - x) / 5;
    y += (gl.f_y - y) / 5;

    ee += ddd == 0 ? 2 : -2;
    if (ee <= 1) ddd = 0;
    if (ee >= 254) ddd = 1;
}

void Kuang::draw(const Game& g, Canvas& c) const {
    const Global& gl = g.global;
    const double x1 = x - width / 2, y1 = y - height / 2;
    const double x2 = x + width / 2, y2 = y + height / 2;

    c.fill_round_rect(x1, y1, x2, y2, gl.xrad, gl.yrad, colors::black, 1);
    c.outline_rings(x1, y1, x2, y2, gl.xrad, gl.yrad, 5, colors::white, 1);

    // The mask lives in the frame's alpha channel: 0 everywhere, 1 inside.
    c.set_blend(false);
    c.set_color_write(false, false, false, true);
    c.fill_rect(0, 0, 99999, 99999, colors::black, 0);
    c.fill_round_rect(x1, y1, x2, y2, gl.xrad, gl.yrad, colors::black, 1);
    // From here to the end of the frame nothing may touch the mask.
    c.set_blend(true);
    c.set_color_write(true, true, true, false);

    if (g.debug()) {
        const Font& font = g.assets().font("name");
        const Rgb hue = make_color_hsv(ee, 255, 255);
        const double v = g.view.port_y;  // the overlay shakes with the screen
        c.draw_text(font, 30, v + 30, "DEBUG", hue, 1);
        c.draw_text(font, 30, v + 60, num_to_text(g.config().fps), hue, 1);
        c.draw_text(font, 30, v + 90, num_to_text(gl.huihe), hue, 1);
    }
}

void Kuang::fields(FieldVisitor& v) const {
    v.field("width", width);
    v.field("height", height);
    v.field("ee", ee);
    v.field("ddd", ddd);
}

}  // namespace vl
