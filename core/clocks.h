// What the turn scripts and the text boxes need of two kinds that stand at
// the top, in assembly/, because they know every other kind: the `battle`
// entity's clocks, which the scripts run on and a dismissed line of speech
// restarts, and the `creat` entity's flavour counter, which the flavour line
// restarts when it goes. The kinds derive from these, which carry their
// names, so `g.find<BattleClocks>()` finds the battle entity from below.
#pragma once

#include "runtime/entity.h"

namespace vl {

class BattleClocks : public Entity {
public:
    static constexpr KindInfo info{"battle"};

    int a = 0;      // dialogue clock of the running turn; a dismissed line sets it to 0
    int timer = 0;  // attack clock of the running turn

protected:
    ~BattleClocks() = default;
};

class CreatClock : public Entity {
public:
    static constexpr KindInfo info{"creat"};

    int a = 0;  // frames the flavour line has been waited for; the line is spawned at 1

protected:
    ~CreatClock() = default;
};

}  // namespace vl
