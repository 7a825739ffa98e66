// fight - the FIGHT button and its menu.
#include "commands/fight.h"

#include "commands/button.h"
#include "commands/fight1.h"

namespace vl {

void Fight::create(Game& g) {
    place_button(g, *this, "fight", 80);
    g.global.fight = {"* vass"};
    g.global.fig_select = 0;
}

void Fight::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (in.pressed(Key::Z) && gl.button == kFightButton && !fig) {
        open_menu(g, kFightButton, gl.fig_select);
        fig = true;
    }
    if (fig && in.pressed(Key::X)) {
        close_menu(g, gl.fig_select);
        fig = false;
    }
    if (fig && in.pressed(Key::Z) && gl.fig_select == 1 && gl.wait == 0) {
        g.play_sound("bi", kMenuSoundPriority);
        gl.fig_select = 2;
        gl.button = kNoButton;  // nothing on the bar can be chosen until the next player turn
        gl.player = kPlayerTargeting;
        gl.select = kNoButton;
        fig = false;
        g.create<Fight1>(x, y, -1);
    }
}

void Fight::draw(const Game& g, Canvas& c) const {
    draw_button(g, c, *this, kFightButton);
    if (!fig) return;
    draw_menu_line(g, c, g.global.fight, colors::white);
    // The target's bar: red underneath, yellow over it in full.
    c.fill_rect(500, 283, 600, 297, colors::red);
    c.fill_rect(500, 283, 600, 297, colors::yellow);
}

void Fight::fields(FieldVisitor& v) const { v.field("fig", fig); }

}  // namespace vl
