// creat - builds the battle when its room starts and keeps the turn flow:
// the command bar's highlight, the key debounce, the KR drain, the hand-back
// of the bar, the start of the enemy side, the flavour lines and the death
// test.
#pragma once

#include "core/clocks.h"
#include "core/kind.h"

namespace vl {

// Its name and the flavour counter `a` come from CreatClock.
class Creat : public Kind<Creat, CreatClock> {
public:
    int wait_time = 0;  // steps counted while global.wait is 1
    int kr = 0;         // KR drain counter (not global.kr)

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

// The flavour line typed on the bar in player turn `huihe`, or nullptr for a
// turn that has none.
const char* flavour_text(int huihe);

}  // namespace vl
