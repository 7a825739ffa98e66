// Construction of the game state.
#include "core/game.h"

namespace vl {

Game::Game(const Assets& assets, std::uint64_t seed, WorldConfig config)
    : World(assets, make_rooms(), seed, config) {}

}  // namespace vl
