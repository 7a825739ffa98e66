// jt111 - a fading image a charging spear leaves behind it.
#include "hazards/jt111.h"

#include "runtime/numeric.h"

namespace vl {

void Jt111::create(Game& g) {
    image = &g.assets().image("jt111");
    alpha = 1;
    xscale = 1.5;
    yscale = 1.5;
}

void Jt111::step(Game& g) {
    alpha -= 0.1;
    if (approx_le(alpha, 0)) g.remove(*this);
}

Jt111& spawn_jt111(Game& g, const Jt111Params& p) {
    Jt111& t = g.create<Jt111>(p.x, p.y, p.depth);
    t.x = p.x;
    t.y = p.y;
    t.rotation = p.rotation;
    t.depth = p.depth;
    return t;
}

}  // namespace vl
