// bb - a stretched still image.
#include "screens/bb.h"

namespace vl {

void Bb::create(Game& g) {
    image = &g.assets().image("bb");
    xscale = 1000;
    yscale = 10000;
}

}  // namespace vl
