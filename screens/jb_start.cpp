// jb_start - the title's pulsing decoration.
#include "screens/jb_start.h"

#include <cmath>

#include "runtime/maths.h"

namespace vl {

void JbStart::create(Game& g) {
    image = &g.assets().image("jb_start");
}

void JbStart::step(Game& g) {
    // One swing about every 90 frames (2 pi / 0.07).
    alpha = 0.4 + 0.1 * vl::sin(0.07 * a + 0.001);
    ++a;
    g.set_pointer_image(0);
}

void JbStart::fields(FieldVisitor& v) const { v.field("a", a); }

}  // namespace vl
