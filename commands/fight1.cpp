// fight1 - the target board of the attack.
#include "commands/fight1.h"

#include "commands/fight2.h"
#include "runtime/numeric.h"

namespace vl {

void Fight1::create(Game&) {
    x = 320;
    y = 315;
}

void Fight1::step(Game& g) {
    Global& gl = g.global;
    // Puts fight_1 back to 1 every frame until the cursor's strike moves fig_select on to 3, so
    // the strike has to change both values together.
    if (gl.fig_select == 2) {
        gl.fight_1 = 1;
        gl.p_alp = 0;
    }
    if (gl.fight_1 == 1) {
        if (approx_lt(alp, 1)) alp += 0.04;
        if (approx_lt(xs, 1)) xs += 0.04;
        if (approx_ge(alp, 0.7)) {
            // The cursor comes once the board is mostly there (its 18th frame).
            if (++t == 1) g.create<Fight2>(x, y, depth - 1);
        }
        // Starting from 2, the glow draws at full strength for 33 frames and first dips below 1 on
        // the 34th (0.98).
        alp1 -= 0.03;
    }
    if (gl.fight_1 == 4) {
        gl.fig_select = 4;
        xs -= 0.04;
        alp -= 0.04;
        // The board is fully open before a strike is possible, so folding takes about 25 frames.
        if (approx_le(xs, 0)) g.remove(*this);
    }
}

void Fight1::draw(const Game& g, Canvas& c) const {
    c.draw_image(g.assets().image("gj_1"), 0, x, y, xs + 0.03, 1, 0, colors::white, alp1);
    c.draw_image(g.assets().image("gj"), 0, x, y, xs, 1, 0, colors::white, alp);
}

void Fight1::fields(FieldVisitor& v) const {
    v.field("xs", xs);
    v.field("alp", alp);
    v.field("alp1", alp1);
    v.field("t", t);
}

}  // namespace vl
