// ca - zooms the view out from the centre of the screen to the full screen
// over 40 frames, then rests.
#pragma once

#include "core/kind.h"

namespace vl {

class Ca : public Kind<Ca> {
public:
    static constexpr KindInfo info{"ca"};

    // Its position is the top-left corner of the view, from (320, 240) to (0, 0).
    double xx = 0, yy = 0;  // view size, from 0 x 0 to 640 x 480
    int a = 0;              // frames at the full view
    int st = 0;             // 0 working, 1 done

    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
