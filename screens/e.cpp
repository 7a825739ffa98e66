// e - a rising animated figure.
#include "screens/e.h"

namespace vl {

void E::create(Game& g) {
    image = &g.assets().image("e");
    xscale = yscale = 2;
    anim_speed = 1;
}

void E::step(Game&) { y -= 7; }

}  // namespace vl
