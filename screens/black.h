// black - a black cover over the whole screen: a hard cut in the enemy
// turns, a short fade before the first one.
#pragma once

#include "core/kind.h"

namespace vl {

class Black : public Kind<Black> {
public:
    static constexpr KindInfo info{"black"};

    int ti = 0;  // steps since creation; its alpha is the built-in one

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
