// bb - a still image stretched far beyond the screen (1000 x 10000).
#pragma once

#include "core/kind.h"

namespace vl {

class Bb : public Kind<Bb> {
public:
    static constexpr KindInfo info{"bb"};

    void create(Game& g);
};

}  // namespace vl
