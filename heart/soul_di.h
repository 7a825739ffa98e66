// soul_di - the ring a slam leaves: an expanding, fading copy of the heart
// that follows it for ten frames.
#pragma once

#include "core/kind.h"

namespace vl {

class SoulDi : public Kind<SoulDi> {
public:
    static constexpr KindInfo info{"soul_di"};

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
};

}  // namespace vl
