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

// A trail image; called by the spear only.
struct Jt111Params {
    double x;
    double y;
    double depth;
    double rotation;
};
Jt111& spawn_jt111(Game& g, const Jt111Params& p);

}  // namespace vl
