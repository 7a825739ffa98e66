// light - a blaster's beam: it drifts away, narrows and fades, and hurts the
// heart while it is bright.
#include "hazards/light.h"

#include "core/damage.h"
#include "hazards/light_ca.h"
#include "runtime/numeric.h"

namespace vl {

void Light::create(Game& g) {
    image = &g.assets().image("light");
    alpha = 1;
    g.play_sound("light", 40);
    g.create<LightCa>(0, 0, -1111111);
}

void Light::step(Game& g) {
    speed += 0.7;
    if (approx_ge(xscale, 0)) xscale -= 0.03;
    alpha -= 0.002;
    if (approx_le(alpha, 0.05) || approx_le(xscale, 0.01)) g.remove(*this);
}

void Light::contact(Game& g, Soul&) {
    if (approx_gt(alpha, 0.65)) take_hit(g);
}

Light& spawn_light(Game& g, double x, double y, double xscale, double yscale, double rotation, double depth,
                   double direction) {
    Light& l = g.create<Light>(x, y, depth);
    l.direction = direction;
    l.depth = depth;
    l.x = x;
    l.y = y;
    l.xscale = xscale;
    l.yscale = yscale;
    l.rotation = rotation;
    return l;
}

}  // namespace vl
