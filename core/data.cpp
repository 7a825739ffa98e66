// data - the status bar and the HP/KR clamp.
#include "core/data.h"

#include <string>

#include "runtime/numeric.h"

namespace vl {

KrNumber kr_number(double kr) { return {approx_ge(kr, 100) ? 475.0 : 480.0, num_to_text(kr)}; }

void Data::end_step(Game& g) {
    Global& gl = g.global;
    gl.HP = clamp(gl.HP, 1, gl.max_HP);
    // KR's ceiling is the fixed 120, which is also the maximum HP.
    gl.kr = clamp(gl.kr, 0, 120);
}

void Data::draw(const Game& g, Canvas& c) const {
    const Global& gl = g.global;
    const Font& font = g.assets().font("name");

    const std::string name_line = gl.name + "   LV " + num_to_text(gl.LV);
    c.draw_text(font, 32, 400, name_line, colors::black);
    c.draw_text(font, 28, 404, name_line, colors::white);

    const KrNumber kr_text = kr_number(gl.kr);
    const std::string max_text = "   / " + num_to_text(gl.max_HP);
    c.draw_text(font, kr_text.x, 400, kr_text.text, colors::black);
    c.draw_text(font, 523, 400, max_text, colors::black);
    c.draw_text(font, kr_text.x, 404, kr_text.text, gl.color);
    c.draw_text(font, 520, 404, max_text, gl.color);

    // Each bar covers the one before: magenta shows KR above HP, red what is
    // missing from the maximum.
    c.fill_rect(265, 405, 265 + gl.max_HP * 1.2, 415, colors::red);
    c.fill_rect(265, 405, 265 + gl.kr * 1.2, 415, colors::magenta);
    c.fill_rect(265, 405, 265 + gl.HP * 1.2, 415, colors::yellow);

    // Two outlines across, each three ways tall: a frame two pixels thick at
    // the sides and three above and below.
    c.outline_round_rects(263, 405, 409, 415, 10, 10, 2, 3, colors::white);

    const Image& hp = g.assets().image("hp");
    const Image& kr = g.assets().image("kr");
    c.draw_image(hp, 0, 229, 407, 1, 1, 0, colors::black);
    c.draw_image(hp, 0, 225, 406);
    c.draw_image(kr, 0, 434, 407, 1, 1, 0, colors::black);
    c.draw_image(kr, 0, 430, 406);
}

}  // namespace vl
