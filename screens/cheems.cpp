// cheems - a figure flying up and to the left.
#include "screens/cheems.h"

namespace vl {

void Cheems::create(Game& g) {
    image = &g.assets().image("cheems");
    xscale = yscale = 0.3;
}

void Cheems::step(Game&) {
    x -= 8;
    y -= 6;
}

}  // namespace vl
