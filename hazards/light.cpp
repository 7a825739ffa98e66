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

Light& spawn_light(Game& g, const LightParams& p) {
    Light& l = g.create<Light>(p.x, p.y, p.depth);
    l.direction = p.direction;
    l.depth = p.depth;
    l.x = p.x;
    l.y = p.y;
    l.xscale = p.width;
    l.yscale = p.length;
    l.rotation = p.rotation;
    return l;
}

}  // namespace vl
