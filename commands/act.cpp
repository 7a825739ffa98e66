// act - the ACT button, its grid menu and what the acts do.
#include "commands/act.h"

#include <algorithm>

#include "commands/button.h"
#include "commands/text.h"

namespace vl {

void Act::create(Game& g) {
    place_button(g, *this, "act", 240);
    g.global.act = {"* Simple mode", "* Normal mode", "* check"};
    g.global.act_select = 0;
}

void Act::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (in.pressed(Key::Z) && gl.button == kActButton && !act && a == 0) {
        gl.p_alp = 1;
        open_menu(g, kActButton, gl.act_select);
        act = true;
    }
    if (act && in.pressed(Key::X) && a == 0) {
        close_menu(g, gl.act_select);
        act = false;
    }
    // Z is taken before the arrows: a Z pressed with an arrow chooses the
    // entry that was selected before the move.
    if (act && in.pressed(Key::Z) && gl.wait == 0) {
        g.play_sound("bi", kMenuSoundPriority);
        gl.p_alp = 0;
        do_act(g);
    }
    if (act) {
        // The grid: Simple mode top left, Normal mode top right, check bottom
        // left. The clamp comes after all four keys.
        const int by = menu_moves(g, {{Key::Right, 1}, {Key::Left, -1}, {Key::Up, -2}, {Key::Down, 2}});
        gl.act_select = std::clamp(gl.act_select + by, 1, 3);
    }
}

void Act::draw(const Game& g, Canvas& c) const {
    draw_button(g, c, *this, kActButton);
    if (!act) return;
    // The selection shows only by where the heart stands.
    const Font& font = g.assets().font("fnt2");
    const auto& entries = g.global.act;
    constexpr double places[3][2] = {{70, 280}, {420, 280}, {70, 320}};
    for (std::size_t i = 0; i < entries.size() && i < 3; ++i)
        c.draw_text(font, places[i][0], places[i][1], entries[i], colors::white);
}

void Act::fields(FieldVisitor& v) const {
    v.field("act", act);
    v.field("a", a);
}

namespace {

struct ActResult {
    const char* text;
    int blip_every;
};

// Applies the act's effect and tells what it types.
ActResult apply_act(Game& g, int selection) {
    Global& gl = g.global;
    switch (selection) {
        case 1:
            gl.reduction = 1;
            return {"* vass attack power decreased", 3};
        case 2:
            gl.reduction = 0;
            return {"* Vass' attack power has become normal", 3};
        case 3:
            if (gl.huihe < enemy_huihe(3)) return {"vass，ATK：3 DEF：3 former puppet", 10};
            return {"vass，ATK：3 DEF：3 Current status:\nCompletely lost connection and \nfully generated autonomous "
                    "consciousness",
                    10};
        default:
            return {nullptr, 0};
    }
}

}  // namespace

void do_act(Game& g) {
    Global& gl = g.global;
    const ActResult result = apply_act(g, gl.act_select);
    if (result.text) spawn_text_item(g, {.x = 80, .y = 280, .text_spd = 2, .fnt = 4, .sound = "voice_menu",
                                         .b = result.blip_every,
                             .text = result.text});
    if (Act* button = g.find<Act>()) button->act = false;
    end_choice(gl, gl.act_select);
}

}  // namespace vl
