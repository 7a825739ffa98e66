// huihe9 - the ending: one last line, a slash that only plays, the boss runs
// away and fades, and Z leads to the credits.
#include "boss/s.h"
#include "commands/fight3.h"
#include "commands/text.h"
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe9(Game& g, BattleClocks& b) {
    Global& gl = g.global;
    g.remove_all<S>();
    ++b.a;

    if (gl.text_next == 0 && b.a == 30) {
        g.create<TK>(390, 50, -10);
        say(g, {.face = 1, .text = "* Hey...you..."}, {.text_spd = 5, .blip = 7});
    }

    if (gl.text_next != 1) return;
    gl.s_act = 5;
    g.remove_all<TK>();
    ++b.timer;
    const Timeline t{b.timer};

    t.at(10, [&] { g.create<Fight3>(320, 100, -111); });
    t.at(15, [&] { g.play_sound("run", 0); });
    t.from(15, [&] { gl.s_a -= 0.05; });
    t.at(35, [&] {
        spawn_text_last(g, {.x = 80, .y = 285, .text_spd = 6, .fnt = 0, .sound = "voice_narration", .b = 7,
                            .text = "* vass ran away"});
    });
    t.from(150, [&] {
        if (g.input.pressed(Key::Z)) g.goto_room("over");
    });
}

}  // namespace vl
