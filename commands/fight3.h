// fight3 - the slash: a cross of two strokes over the boss that clears every
// hazard, holds the boss's dodge while it plays and ends with a thud and a
// shake. The ending's slash only plays, at half speed.
#pragma once

#include "core/kind.h"

namespace vl {

class Fight3 : public Kind<Fight3> {
public:
    static constexpr KindInfo info{"fight3"};

    int a = 0;  // 1 once the effects of its frame 3 are done

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
