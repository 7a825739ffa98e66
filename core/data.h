// data - the status bar under the box (name, level, HP/KR bars and numbers);
// its end step keeps HP and KR in range.
#pragma once

#include "core/kind.h"

namespace vl {

class Data : public Kind<Data> {
public:
    static constexpr KindInfo info{"data"};

    void end_step(Game& g);
    void draw(const Game& g, Canvas& c) const;
};

}  // namespace vl
