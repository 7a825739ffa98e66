// light_ca - a short screen shake: for 31 frames it sets the view's port to
// its own small, swinging offset, and on the next it puts the port back.
#include "hazards/light_ca.h"

#include <cmath>

#include "runtime/maths.h"

namespace vl {

void LightCa::step(Game& g) {
    if (n >= 31) {
        // The last offset has been shown: put the screen back and go. Every
        // shake lives as long, so a shake still running was created later and
        // steps after this one, setting the port itself.
        g.view.port_x = 0;
        g.view.port_y = 0;
        g.remove(*this);
        return;
    }
    // The port shows last frame's offset: (0, 0) on the first frame.
    g.view.port_x = x;
    g.view.port_y = y;
    ++n;
    if (n <= 30) {
        x = 0.5 * vl::sin(0.5 * n + 0.1) + 0.2;
        y = x;
    }
}

void LightCa::fields(FieldVisitor& v) const { v.field("n", n); }

}  // namespace vl
