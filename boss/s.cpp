// s - an afterimage of the dodging boss.
#include "boss/s.h"

#include "boss/vass.h"
#include "runtime/numeric.h"

namespace vl {

void S::create(Game&) { alpha = 1; }

void S::step(Game& g) {
    alpha -= 0.1;
    if (approx_le(alpha, 0.1)) g.remove(*this);
}

void S::draw(const Game& g, Canvas& c) const {
    // Only a running dodge shows its trail: the afterimages vanish the moment
    // the boss is back, even those that have not faded yet.
    if (g.global.s_move != kDodging) return;
    draw_figure(g, c, x, kLegsY, x, kBodyY, kFaceY, colors::afterimage, alpha);
}

}  // namespace vl
