// What every command button shares: its place on the bar, its look (plain,
// or highlighted - frame 1 at scale 1.05 - while the player has the bar and
// the button is chosen), and the opening, walking and closing of its menu.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "runtime/canvas.h"
#include "runtime/entity.h"
#include "runtime/input.h"

namespace vl {

// Where the bar's buttons stand, on the bottom edge of the screen.
inline constexpr double kButtonY = 480;

// Menu sounds: opening, closing and choosing; an arrow inside a menu; an item used.
inline constexpr int kMenuSoundPriority = 0;

// Sets a button up on the bar at `x`: its image, held on the plain frame, in
// front of the box.
void place_button(Game& g, Entity& button, std::string_view image, double x);

bool button_lit(const Global& gl, int number);

// Draws a button's own image, highlighted or plain.
void draw_button(const Game& g, Canvas& c, const Entity& button, int number);

// Opens button `number`'s menu on its first entry (`selection`, the menu's
// own global.*_select) with a click. The debounce it sets keeps the opening Z
// from also choosing.
void open_menu(Game& g, int number, int& selection);

// Closes the open menu with a click: nothing chosen, no debounce.
void close_menu(Game& g, int& selection);

// After a menu's entry is chosen: the menu is left with nothing chosen, and
// the debounce keeps the choosing Z from acting again.
void end_choice(Global& gl, int& selection);

// An arrow key and how far it moves a menu's selection.
struct MenuMove {
    Key key;
    int by;
};

// Clicks once for each of `moves` pressed this frame, in the order given, and
// returns how far they move the selection together (the caller clamps).
int menu_moves(Game& g, std::initializer_list<MenuMove> moves);

// A one-line menu's entry where the box's text starts, in `color`; nothing
// when the list is empty.
void draw_menu_line(const Game& g, Canvas& c, const std::vector<std::string>& entries, Rgb color);

}  // namespace vl
