// The turn scripts. `battle` calls the one of the current global.huihe once
// per frame; each runs on the battle entity's dialogue counter `a` and attack
// clock `timer`.
#pragma once

#include "core/clocks.h"
#include "core/game.h"

namespace vl {

void huihe0(Game& g, BattleClocks& b);  // the intro
void huihe1(Game& g, BattleClocks& b);  // enemy turn 1
void huihe2(Game& g, BattleClocks& b);  // enemy turn 2
void huihe3(Game& g, BattleClocks& b);  // enemy turn 3
void huihe4(Game& g, BattleClocks& b);  // enemy turn 4
void huihe5(Game& g, BattleClocks& b);  // enemy turn 5
void huihe6(Game& g, BattleClocks& b);  // enemy turn 6
void huihe7(Game& g, BattleClocks& b);  // enemy turn 7
void huihe9(Game& g, BattleClocks& b);  // the ending

}  // namespace vl
