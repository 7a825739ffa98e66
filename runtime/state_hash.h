// A 64-bit hash of the whole game state: the room, the frame counter, the
// random generator, the input, the view, the window's caption and pointer,
// the game's own record and every entity with its built-in properties and
// its kind's fields. Two states that will step alike hash alike; a state
// and its copy always do. Reals are hashed by their bits (with -0 as 0 and
// every NaN as one NaN), so the hash sees changes below the tolerance too.
#pragma once

#include <cstdint>

#include "runtime/world.h"

namespace vl {

std::uint64_t state_hash(const World& world);

}  // namespace vl
