// Construction of the game state.
#include "core/game.h"

#include <utility>

namespace vl {

Game::Game(const Assets& assets, std::shared_ptr<const RoomTable> rooms, std::uint64_t seed, WorldConfig config)
    : World(assets, std::move(rooms), seed, config) {}

}  // namespace vl
