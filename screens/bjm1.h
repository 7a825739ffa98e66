// bjm1 - starts the battle music, which plays through once.
#pragma once

#include "core/kind.h"

namespace vl {

class Bjm1 : public Kind<Bjm1> {
public:
    static constexpr KindInfo info{"bjm1"};

    void create(Game& g);
};

}  // namespace vl
