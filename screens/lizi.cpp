// lizi - a particle drifting left.
#include "screens/lizi.h"

namespace vl {

void Lizi::create(Game& g) { image = &g.assets().image("lizi"); }

void Lizi::step(Game&) { x -= 10; }

}  // namespace vl
