// jt111 - a fading image a charging spear leaves behind it.
#pragma once

#include "core/kind.h"

namespace vl {

class Jt111 : public Kind<Jt111> {
public:
    static constexpr KindInfo info{"jt111"};

    void create(Game& g);
    void step(Game& g);
};

// Called by the spear only.
Jt111& spawn_jt111(Game& g, double x, double y, double depth, double rotation);

}  // namespace vl
