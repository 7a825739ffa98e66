// bjbj - the colour-cycling background.
#include "screens/bjbj.h"

#include "runtime/numeric.h"
#include "screens/bj1_start.h"

namespace vl {

namespace {
Rgb step_colour(int d) {
    switch (d) {
    case 1: return colors::magenta;
    case 2: return colors::red;
    default: return colors::white;
    }
}
}  // namespace

void Bjbj::step(Game& g) {
    if (al == 1) alp += 0.01;
    if (al == 2) alp -= 0.01;
    // The bottom counter is reset only when it reaches 10, so what is left of
    // it carries into the next bottom: the stretches alternate between 218
    // frames (18 of them invisible) and 200.
    if (approx_le(alp, 0)) {
        ++ti;
        ++v;
        if (ti == 10) {
            ti = 0;
            al = 1;
        }
    } else {
        v = 0;
    }
    if (approx_ge(alp, 1)) al = 2;
    depth = 6;
    col = step_colour(d);
    // The next colour shows from the next frame, while the picture is unseen.
    if (v == 1) d = d == 3 ? 1 : d + 1;
    g.create<Bj1Start>(g.rng.real(-10, 660), 0, 10);
}

void Bjbj::draw(const Game& g, Canvas& c) const {
    // With flashing reduced the curtains swell to half their brightness, so
    // each colour comes and goes more gently.
    const double shown = c.reduce_flashing() ? alp * 0.5 : alp;
    c.draw_image(g.assets().image("bj"), 0, 320, 240, 1, 1, 0, col, shown);
}

void Bjbj::fields(FieldVisitor& f) const {
    f.field("alp", alp);
    f.field("al", al);
    f.field("ti", ti);
    f.field("v", v);
    f.field("d", d);
    f.field("col", col);
}

}  // namespace vl
