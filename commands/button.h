// The look every command button shares: plain, or highlighted (frame 1 at
// scale 1.05) while the player has the bar and the button is chosen.
#pragma once

#include "core/game.h"
#include "runtime/canvas.h"
#include "runtime/entity.h"

namespace vl {

// Button numbers along the bar, as global.button and global.select count them.
inline constexpr int kFightButton = 1, kActButton = 2, kItemButton = 3, kMercyButton = 4;

// Where the bar's buttons stand, on the bottom edge of the screen.
inline constexpr double kButtonY = 480;

// Menu sounds: opening, closing and choosing; an arrow inside a menu; an item used.
inline constexpr int kMenuSoundPriority = 0;

bool button_lit(const Global& gl, int number);

// Draws a button's own image, highlighted or plain.
void draw_button(const Game& g, Canvas& c, const Entity& button, int number);

}  // namespace vl
