// soul_di - the ring a slam leaves.
#include "heart/soul_di.h"

#include "heart/soul.h"
#include "runtime/numeric.h"

namespace vl {

void SoulDi::create(Game& g) {
    image = &g.assets().image("soul");
    g.play_sound("blue_s", 0);
}

void SoulDi::step(Game& g) {
    alpha -= 0.1;
    xscale += 1;
    yscale += 0.5;
    if (approx_le(alpha, 0)) g.remove(*this);
}

void SoulDi::draw(const Game& g, Canvas& c) const {
    // The ring is centred on the heart wherever it is now, not where the slam began.
    const Soul* soul = g.find<Soul>();
    const double hx = soul ? soul->x : x;
    const double hy = soul ? soul->y : y;
    const Rgb tint = g.global.soul == kSoulFree ? colors::red : colors::blue;
    c.draw_image(*image, 0, hx, hy, xscale, yscale, 0, tint, alpha);
}

}  // namespace vl
