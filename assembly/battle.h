// battle - the turn dispatcher: runs the script of the current turn every
// step, then the bar harassment in the middle of the fight.
#pragma once

#include "core/kind.h"

namespace vl {

class Battle : public Kind<Battle> {
public:
    static constexpr KindInfo info{"battle"};

    int a = 0;      // dialogue clock of the running turn; a dismissed line sets it to 0
    int timer = 0;  // attack clock of the running turn
    int ti = 0;     // clock of the bar harassment

    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
