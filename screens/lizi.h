// lizi - a particle drifting left, 10 pixels a frame.
#pragma once

#include "core/kind.h"

namespace vl {

class Lizi : public Kind<Lizi> {
public:
    static constexpr KindInfo info{"lizi"};

    void create(Game& g);
    void step(Game& g);
};

}  // namespace vl
