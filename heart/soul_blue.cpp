// soul_blue - four frames of screen shake.
#include "heart/soul_blue.h"

#include <cmath>

#include "runtime/maths.h"

namespace vl {

void SoulBlue::create(Game& g) {
    g.play_sound("peng", 0);
    k = 0;
}

void SoulBlue::step(Game& g) {
    if (n == 4) {
        // The fourth offset has been shown; put the screen back and go.
        g.view.port_x = 0;
        g.view.port_y = 0;
        g.remove(*this);
        return;
    }
    g.view.port_x = k;
    g.view.port_y = k;
    ++n;
    k = 2 * vl::sin(0.9 * n + 0.9);
}

void SoulBlue::fields(FieldVisitor& v) const {
    v.field("k", k);
    v.field("n", n);
}

}  // namespace vl
