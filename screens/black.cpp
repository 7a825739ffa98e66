// black - the black cover.
#include "screens/black.h"

#include "runtime/numeric.h"
#include "screens/on_top.h"

namespace vl {

void Black::create(Game& g) {
    image = &g.assets().image("black");
    // Scale 100 covers the screen wherever the cover is placed.
    xscale = yscale = 100;
    alpha = 1;
    g.play_sound("shua", 100);
}

void Black::step(Game& g) {
    depth = kDepthOnTop;
    ++ti;
    const int huihe = g.global.huihe;
    // From enemy turn 1 on it is a hard cut of 15 frames (3 in turn 7);
    // before that it fades out over 10.
    if (approx_le(alpha, 0) || (huihe == enemy_huihe(7) && ti == 3) || (huihe >= enemy_huihe(1) && ti >= 15)) {
        g.remove(*this);
        return;
    }
    if (huihe < enemy_huihe(1)) alpha -= 0.1;
}

void Black::draw(const Game&, Canvas& c) const {
    // With flashing reduced the cut dims the screen rather than blanking it;
    // what it hides is the same either way.
    if (!image) return;
    const double shown = c.reduce_flashing() ? alpha * 0.5 : alpha;
    c.draw_image(*image, frame, x, y, xscale, yscale, rotation, colors::white, shown);
}

void Black::fields(FieldVisitor& v) const { v.field("ti", ti); }

}  // namespace vl
