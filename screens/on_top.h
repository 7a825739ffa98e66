// The depth of the screen-wide covers (the black cut and the glitch overlay):
// smaller than any depth the battle uses, so they draw over everything.
#pragma once

namespace vl {

inline constexpr double kDepthOnTop = -1000000;

}  // namespace vl
