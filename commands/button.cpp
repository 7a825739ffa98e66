// What every command button shares: its place, its look and its menu.
#include "commands/button.h"

#include "runtime/assets.h"

namespace vl {

void place_button(Game& g, Entity& button, std::string_view image, double x) {
    button.image = &g.assets().image(image);
    button.anim_speed = 0;
    button.x = x;
    button.y = kButtonY;
    button.depth = -1;
}

// open_menu sets select, which keeps the button lit while its menu is open.
bool button_lit(const Global& gl, int number) {
    return gl.player == kPlayerOnBar && (gl.select == number || gl.button == number);
}

void draw_button(const Game& g, Canvas& c, const Entity& button, int number) {
    const bool lit = button_lit(g.global, number);
    const double scale = lit ? 1.05 : 1;
    c.draw_image(*button.image, lit ? 1 : 0, button.x, button.y, scale, scale);
}

// Raising wait stops the Z that opened the menu from also choosing entry 1 further down the same
// Act::step, which accepts a choice only at wait 0.
void open_menu(Game& g, int number, int& selection) {
    g.play_sound("bi", kMenuSoundPriority);
    g.global.wait = 1;
    selection = 1;
    g.global.select = number;
}

void close_menu(Game& g, int& selection) {
    g.play_sound("bi", kMenuSoundPriority);
    g.global.wait = 0;
    g.global.select = kNoButton;
    selection = 0;
}

// Clears the caller's selection through the reference, so the choice must be read first, as do_act
// does. Unlike close_menu it leaves wait at 1.
void end_choice(Global& gl, int& selection) {
    selection = 0;
    gl.select = kNoButton;
    gl.wait = 1;
}

// Keys pressed together add up: Right and Down give 1 + 2 = 3. The result is unbounded, so the
// caller clamps it.
int menu_moves(Game& g, std::initializer_list<MenuMove> moves) {
    int by = 0;
    for (const MenuMove& m : moves) {
        if (!g.input.pressed(m.key)) continue;
        g.play_sound("di", kMenuSoundPriority);
        by += m.by;
    }
    return by;
}

void draw_menu_line(const Game& g, Canvas& c, const std::vector<std::string>& entries, Rgb color) {
    if (!entries.empty()) c.draw_text(g.assets().font("fnt2"), 60, 280, entries.front(), color);
}

}  // namespace vl
