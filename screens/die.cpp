// die - the pulsing game-over picture.
#include "screens/die.h"

#include "runtime/numeric.h"
#include "screens/on_top.h"
#include "screens/sur.h"

namespace vl {

void Die::create(Game& g) {
    image = &g.assets().image("die_back");
    alpha = 0;
    g.create<Sur>(0, 0, kDepthOnTop);
}

void Die::step(Game&) {
    // The bounds are tested on the alpha as it stood at the start of the
    // frame. The hold counter is shared and only reset at the two switches,
    // so it keeps counting while the alpha travels on past a bound: the
    // first peak holds for 9 frames, later ones turn at once, because the
    // count the climb carries up from the bottom is already past 10. (Were
    // the switch to wait for exactly 10, that second climb would never turn.)
    const double a = alpha;
    if (approx_le(a, 0) && ++hold >= 20) {
        hold = 0;
        rising = true;
    }
    if (approx_ge(a, 1) && ++hold >= 10) {
        hold = 0;
        rising = false;
    }
    if (!rising) alpha -= 0.02;
    if (rising) alpha += 0.01;
}

void Die::fields(FieldVisitor& v) const {
    v.field("rising", rising);
    v.field("hold", hold);
}

}  // namespace vl
