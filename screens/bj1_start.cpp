// bj1_start - a streak of the background's rain.
#include "screens/bj1_start.h"

#include "runtime/numeric.h"

namespace vl {

void Bj1Start::create(Game& g) {
    image = &g.assets().image("Sprite38");
    rotation = 344;
    direction = rotation - 90;  // 254: mostly down, a little to the left
    speed = g.rng.real(8, 10);
    alpha = 1;
    fade = g.rng.real(0.01, 0.02);
}

void Bj1Start::step(Game& g) {
    alpha -= fade;
    if (approx_le(alpha, 0)) g.remove(*this);
}

void Bj1Start::draw(const Game&, Canvas& c) const {
    c.draw_image(*image, 0, x, y, 0.1, 2, rotation, colors::white, alpha);
}

void Bj1Start::fields(FieldVisitor& v) const { v.field("fade", fade); }

}  // namespace vl
