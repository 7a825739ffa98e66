// battle - the turn dispatcher: runs the script of the current turn every
// step, then the bar harassment in the middle of the fight.
#pragma once

#include "core/clocks.h"
#include "core/kind.h"

namespace vl {

// Its name and the clocks `a` and `timer` come from BattleClocks.
class Battle : public Kind<Battle, BattleClocks> {
public:
    int ti = 0;  // clock of the bar harassment

    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl
