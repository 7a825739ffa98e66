// The game's palette: every image draws from these colours, so the screens
// read as one game. Hazards and the heart stay white where the game tints
// them.
#pragma once

#include "assets/art/raster.h"

namespace vl::art::pal {

inline constexpr Rgba ink = rgb(22, 14, 36);          // outlines and the darkest shadow
inline constexpr Rgba night = rgb(34, 24, 58);
inline constexpr Rgba coat_dark = rgb(48, 28, 88);
inline constexpr Rgba coat = rgb(76, 46, 128);
inline constexpr Rgba coat_light = rgb(112, 74, 170);
inline constexpr Rgba gold_dark = rgb(168, 112, 44);
inline constexpr Rgba gold = rgb(232, 182, 78);
inline constexpr Rgba gold_light = rgb(255, 226, 140);
inline constexpr Rgba porcelain = rgb(240, 236, 246);
inline constexpr Rgba porcelain_shade = rgb(192, 184, 214);
inline constexpr Rgba porcelain_dark = rgb(138, 128, 168);
inline constexpr Rgba crystal_deep = rgb(36, 132, 214);
inline constexpr Rgba crystal = rgb(96, 220, 255);
inline constexpr Rgba crystal_light = rgb(214, 252, 255);
inline constexpr Rgba string = rgb(186, 180, 210);
inline constexpr Rgba white = rgb(255, 255, 255);
inline constexpr Rgba bone_shade = rgb(206, 204, 218);
inline constexpr Rgba black = rgb(0, 0, 0);
inline constexpr Rgba ember = rgb(255, 120, 40);
inline constexpr Rgba amber = rgb(255, 168, 52);
inline constexpr Rgba amber_dark = rgb(170, 92, 20);
inline constexpr Rgba lemon = rgb(255, 240, 80);
inline constexpr Rgba heart_red = rgb(255, 0, 0);
inline constexpr Rgba blood = rgb(168, 0, 24);

}  // namespace vl::art::pal
