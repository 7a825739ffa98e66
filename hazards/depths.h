// The depths hazards are drawn at. Most stand at kDepthHazard; the sweeping
// walls, the blasters and some spears lie beneath them, the spear volleys
// between, and the bones under the command bar above everything but the
// screen-wide covers.
#pragma once

namespace vl {

inline constexpr double kDepthHazard = -111;
inline constexpr double kDepthSpearVolley = -121;
inline constexpr double kDepthHazardBelow = -222;
inline constexpr double kDepthUnderBar = -11111;

}  // namespace vl
