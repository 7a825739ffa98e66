// die - the game-over picture that pulses in and out; it brings up the
// glitch overlay when it is created.
#pragma once

#include "core/kind.h"

namespace vl {

class Die : public Kind<Die> {
public:
    static constexpr KindInfo info{"die"};

    // Its alpha is the built-in one, starting at 0 and never clamped.
    bool rising = true;  // direction of the pulse
    int hold = 0;        // frames at a bound; one counter for both bounds

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
