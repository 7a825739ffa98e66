// s - an afterimage of the dodging boss: a purple copy of the figure left
// behind every second frame, fading out over nine frames.
#pragma once

#include "core/kind.h"

namespace vl {

class S : public Kind<S> {
public:
    static constexpr KindInfo info{"s"};

    // Its own x is where the boss stood; its heights are the boss's rest ones.
    static constexpr double kLegsY = 200, kBodyY = 119, kFaceY = 80;

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
};

}  // namespace vl
