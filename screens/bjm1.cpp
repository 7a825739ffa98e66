// bjm1 - the battle music's start.
#include "screens/bjm1.h"

namespace vl {

void Bjm1::create(Game& g) { g.play_sound("bjm", 0); }

}  // namespace vl
