// eye - a faint, huge eye behind the boss that blinks every 100 frames and
// bobs by a pixel.
#pragma once

#include "core/kind.h"

namespace vl {

class Eye : public Kind<Eye> {
public:
    static constexpr KindInfo info{"eye"};

    int blink = 0;  // runs 1 to 100, then starts again at 1
    int k = 0;      // frames lived, this one included

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
