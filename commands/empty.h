// Empty - the marker that drops in at the top of the screen while the slash
// plays, rests, then falls away narrowing to nothing.
#pragma once

#include "core/kind.h"

namespace vl {

class Empty : public Kind<Empty> {
public:
    static constexpr KindInfo info{"Empty"};

    int a = 0;  // 0 showing, 1 leaving
    int b = 0;  // frames held at full alpha

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
