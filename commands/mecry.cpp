// mecry - the MERCY button and its one-line menu.
#include "commands/mecry.h"

#include "commands/button.h"

namespace vl {

void Mecry::create(Game& g) {
    place_button(g, *this, "mecry", 560);
    g.global.mec = {"* don't try to forgive  = ） "};
    g.global.mec_select = 0;
}

// Z inside the menu does nothing: there is nothing to spare.
void Mecry::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (in.pressed(Key::Z) && gl.button == kMercyButton && gl.select == kNoButton && gl.wait == 0)
        open_menu(g, kMercyButton, gl.mec_select);
    if (gl.mec_select == 1 && in.pressed(Key::X) && gl.wait == 0) close_menu(g, gl.mec_select);
}

void Mecry::draw(const Game& g, Canvas& c) const {
    draw_button(g, c, *this, kMercyButton);
    if (g.global.mec_select == 1) draw_menu_line(g, c, g.global.mec, colors::red);
}

}  // namespace vl
