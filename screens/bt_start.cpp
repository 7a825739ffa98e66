// bt_start - the title's picture, its hue-sweeping prompt, and Z to fight.
#include "screens/bt_start.h"

#include "screens/sur.h"

namespace vl {

void BtStart::create(Game& g) {
    image = &g.assets().image("bt_start");
    xscale = yscale = 0.5;
    // Nothing stops it: it plays on into the battle.
    g.play_sound("start", 0);
}

void BtStart::step(Game& g) {
    if (g.input.pressed(Key::Z)) {
        g.remove_all<Sur>();
        g.goto_room("fight1");
    }
    g.set_caption("Vorlumen!");
    g.set_pointer_image(0);

    d += rising ? 2 : -2;
    if (d <= 1) rising = true;
    if (d >= 254) rising = false;
}

void BtStart::draw(const Game& g, Canvas& c) const {
    c.draw_image(*image, frame, x, y, 0.5, 0.5, 0, colors::white, alpha);
    c.draw_text(g.assets().font("choose"), 300, 320, "[ Z ]", make_color_hsv(d, 255, 255), 1);
}

void BtStart::fields(FieldVisitor& v) const {
    v.field("d", d);
    v.field("rising", rising);
}

}  // namespace vl
