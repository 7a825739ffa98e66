// The game's built-in assets. (Filled in by the asset pipeline.)
#include "runtime/assets.h"

namespace vl {

Assets build_assets() { return Assets{}; }

}  // namespace vl
