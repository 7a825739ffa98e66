// fight2 - the attack cursor: a bar that runs back and forth across the
// target board until Z strikes.
#pragma once

#include "core/kind.h"

namespace vl {

class Fight2 : public Kind<Fight2> {
public:
    static constexpr KindInfo info{"fight2"};

    int a = 0;            // 1 once struck
    double flicker = 0;   // frame counter of its two-frame image: +0.1 a frame, back to 0 at 2

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
