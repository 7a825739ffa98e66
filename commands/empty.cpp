// Empty - the marker of the slash.
#include "commands/empty.h"

#include "runtime/numeric.h"

namespace vl {

void Empty::create(Game& g) {
    image = &g.assets().image("Empty");
    anim_speed = 0;
    x = 320;
    y = -5;
    depth = 2;
    xscale = 0;
    alpha = 0;
}

void Empty::step(Game& g) {
    if (a == 0) {
        // Halves the distance to 40 each step: -5, 17.5, 28.75.
        y = y / 2 + 20;  // glides down toward y 40
        if (approx_lt(xscale, 1)) xscale += 0.05;
        if (approx_lt(alpha, 1)) alpha += 0.06;
        // Alpha first passes 1 on the 17th step (1.02), so b reaches 40 on the 56th.
        if (approx_ge(alpha, 1)) ++b;
    }
    if (b == 40) a = 1;
    if (a == 1) {
        if (approx_gt(xscale, 0)) {
            y += 10;
            xscale -= 0.1;
        }
        if (approx_gt(alpha, 0)) alpha -= 0.04;
        // Alpha outlasts the width and ends it on the 26th leaving step (1.02 - 26 * 0.04 =
        // -0.02).
        if (approx_lt(alpha, 0)) g.remove(*this);
    }
}

void Empty::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("b", b);
}

}  // namespace vl
