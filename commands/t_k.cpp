// t_k - the speech bubble.
#include "commands/t_k.h"

namespace vl {

void TK::create(Game& g) { image = &g.assets().image("t_k"); }

}  // namespace vl
