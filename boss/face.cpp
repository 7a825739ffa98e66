// face - a faint, still echo of the boss's face in the background.
#include "boss/face.h"

namespace vl {

void Face::create(Game& g) {
    image = &g.assets().image("face");
    anim_speed = 0;
    frame = 12;
    alpha = 0.1;  // until its first step
}

void Face::step(Game&) { alpha = 0.2; }

}  // namespace vl
