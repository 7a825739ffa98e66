// The game's sounds: every effect, the text voices and the battle music.
#pragma once

#include "runtime/assets.h"

namespace vl {

// Registers every sound the game plays, by the name the game uses.
void add_sounds(Assets& assets);

}  // namespace vl
