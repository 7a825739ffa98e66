// soul_blue - the jolt of a slammed heart landing: four frames of screen
// shake through the view's port, which it puts back on the step after.
#pragma once

#include "core/kind.h"

namespace vl {

class SoulBlue : public Kind<SoulBlue> {
public:
    static constexpr KindInfo info{"soul_blue"};

    double k = 0;  // port offset for the next frame
    int n = 0;     // frames shaken so far

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
