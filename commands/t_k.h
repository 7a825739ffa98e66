// t_k - the speech bubble behind the boss's lines; it only shows its image.
#pragma once

#include "core/kind.h"

namespace vl {

class TK : public Kind<TK> {
public:
    static constexpr KindInfo info{"t_k"};
    void create(Game& g);
};

}  // namespace vl
