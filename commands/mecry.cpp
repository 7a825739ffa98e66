// mecry - the MERCY button and its one-line menu.
#include "commands/mecry.h"

#include "commands/button.h"

namespace vl {

void Mecry::create(Game& g) {
    image = &g.assets().image("mecry");
    anim_speed = 0;
    x = 560;
    y = kButtonY;
    depth = -1;
    g.global.mec = {"* don't try to forgive  = ） "};
    g.global.mec_select = 0;
}

// Z inside the menu does nothing: there is nothing to spare.
void Mecry::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (in.pressed(Key::Z) && gl.button == kMercyButton && gl.select == 0 && gl.wait == 0) {
        g.play_sound("bi", kMenuSoundPriority);
        gl.wait = 1;
        gl.mec_select = 1;
        gl.select = kMercyButton;
    }
    if (gl.mec_select == 1 && in.pressed(Key::X) && gl.wait == 0) {
        g.play_sound("bi", kMenuSoundPriority);
        gl.wait = 0;
        gl.select = 0;
        gl.mec_select = 0;
    }
}

void Mecry::draw(const Game& g, Canvas& c) const {
    draw_button(g, c, *this, kMercyButton);
    const Global& gl = g.global;
    if (gl.mec_select == 1 && !gl.mec.empty())
        c.draw_text(g.assets().font("fnt2"), 60, 280, gl.mec.front(), colors::red);
}

}  // namespace vl
