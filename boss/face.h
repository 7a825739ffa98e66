// face - a faint, still echo of the boss's face in the background; the
// battle room stands it where the boss's face rests, so a dodge leaves it
// showing.
#pragma once

#include "core/kind.h"

namespace vl {

class Face : public Kind<Face> {
public:
    static constexpr KindInfo info{"face"};

    void create(Game& g);
    void step(Game& g);
};

}  // namespace vl
