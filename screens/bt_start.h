// bt_start - the title's picture and its "[ Z ]" prompt sweeping through the
// hues; sets the caption and pointer, and starts the battle on Z.
#pragma once

#include "core/kind.h"

namespace vl {

class BtStart : public Kind<BtStart> {
public:
    static constexpr KindInfo info{"bt_start"};

    int d = 0;            // hue of the prompt, 0..254
    bool rising = true;   // sweep direction of d

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
