// light_ca - a short screen shake: for 31 frames it sets the view's port to
// its own small, swinging offset, and on the next it puts the port back.
#pragma once

#include "core/kind.h"

namespace vl {

class LightCa : public Kind<LightCa> {
public:
    static constexpr KindInfo info{"light_ca"};

    int n = 0;  // frames counted

    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
