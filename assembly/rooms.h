// The game's rooms and the entities each holds beyond those the code
// creates: the one place that puts every screen and the battle together.
#pragma once

#include <memory>

#include "runtime/world.h"

namespace vl {

// The four rooms, first the one the game starts in.
std::shared_ptr<const RoomTable> make_rooms();

}  // namespace vl
