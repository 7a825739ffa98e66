// e - an animated figure at double size, rising 7 pixels a frame.
#pragma once

#include "core/kind.h"

namespace vl {

class E : public Kind<E> {
public:
    static constexpr KindInfo info{"e"};

    void create(Game& g);
    void step(Game& g);
};

}  // namespace vl
