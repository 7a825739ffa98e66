// Moves the turn scripts share: the heart's slams and modes, the ring at the
// heart, the black flash that clears the hazards, and the colour draws.
#pragma once

#include "core/game.h"
#include "runtime/color.h"

namespace vl {

// A slam: the gravity mode and the boss's matching gesture set together.
enum class Slam { Down, Up, Right };
void slam(Game& g, Slam toward);

// The red, freely moving heart.
void free_heart(Game& g);

// The expanding ring at the heart's position, just under the heart.
void ring_at_heart(Game& g);

// A black cut over everything that removes every bone, blaster, beam, spear
// and spear trail.
void flash_clear(Game& g);

// Orange or cyan, with equal odds.
Rgb orange_or_cyan(Game& g);
// White, orange or cyan, with equal odds.
Rgb white_orange_or_cyan(Game& g);

}  // namespace vl
