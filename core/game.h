// The whole game state: the runtime's world plus the shared record. A Game is
// a value: copy it and both copies step alike, frame for frame.
#pragma once

#include <cstdint>
#include <memory>

#include "core/global.h"
#include "runtime/world.h"

namespace vl {

// The rooms come from the game's assembly (assembly/rooms.h: make_rooms).
class Game : public World {
public:
    Game(const Assets& assets, std::shared_ptr<const RoomTable> rooms, std::uint64_t seed, WorldConfig config = {});

    Global global;

    void describe_state(FieldVisitor& v) const override { global.describe(v); }

protected:
    // A restart discards the whole run: the record goes back to its launch
    // values before the first room is entered again.
    void on_restart() override { global = Global{}; }
};

}  // namespace vl
