// cheems - a small figure flying up and to the left.
#pragma once

#include "core/kind.h"

namespace vl {

class Cheems : public Kind<Cheems> {
public:
    static constexpr KindInfo info{"cheems"};

    void create(Game& g);
    void step(Game& g);
};

}  // namespace vl
