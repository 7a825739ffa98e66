// fight2 - the attack cursor.
#include "commands/fight2.h"

#include <cmath>

#include "commands/fight3.h"
#include "runtime/numeric.h"

namespace vl {

namespace {
// The cursor turns back at these bounds; it starts just outside one of them.
constexpr double kLeftBound = 50, kRightBound = 580;
}  // namespace

void Fight2::create(Game& g) {
    y = 320;
    x = g.rng.choose({590.0, 60.0});
    speed = 6;
    direction = 0;
    yscale = 0;
    alpha = 1;
}

void Fight2::step(Game& g) {
    Global& gl = g.global;
    if (gl.fight_1 < 3) {
        if (approx_ge(x, kRightBound)) direction = 180;
        if (approx_le(x, kLeftBound)) direction = 0;
        if (a == 0) {
            if (approx_lt(yscale, 1)) yscale += 0.05;
            // Where the cursor stands at the strike changes nothing: the blow
            // always misses.
            if (approx_ge(yscale, 1) && g.input.pressed(Key::Z)) {
                a = 1;
                gl.s_body = 1;
                gl.fig_select = 3;
                gl.fight_1 = 3;
                g.create<Fight3>(320, 140, -4);
            }
        }
    }
    if (gl.fight_1 > 2) speed = 0;
    if (gl.fight_1 == 4) {
        yscale -= 0.4;
        alpha -= 0.4;
        if (approx_le(alpha, 0.1)) g.remove(*this);
    }
    flicker += 0.1;
    if (approx_ge(flicker, 2)) flicker = 0;
}

void Fight2::draw(const Game& g, Canvas& c) const {
    c.draw_image(g.assets().image("gj_2"), std::floor(flicker), x, y, 1, yscale, 0, colors::white, alpha);
}

void Fight2::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("flicker", flicker);
}

}  // namespace vl
