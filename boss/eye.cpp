// eye - a faint, huge blinking eye behind the boss.
#include "boss/eye.h"

#include <cmath>

#include "runtime/maths.h"

namespace vl {

void Eye::create(Game& g) {
    image = &g.assets().image("eye");
    anim_speed = 0;  // the blink chooses the frame
    x = 320;
    y = 100;
    xscale = yscale = 7;
    alpha = 0.2;
}

void Eye::step(Game&) {
    if (++blink > 100) blink = 1;
    frame = blink < 50 ? 0 : 1;
    ++k;
    y = 100 + vl::sin(0.1 * (k + 5));
}

void Eye::fields(FieldVisitor& v) const {
    v.field("blink", blink);
    v.field("k", k);
}

}  // namespace vl
