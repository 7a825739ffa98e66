// huihe0 - the intro: the boss finds the player, a first attack runs on the
// battle music, and a second line leads into player turn 1.
#include "commands/text.h"
#include "core/kuang.h"
#include "heart/soul.h"
#include "screens/bjm1.h"
#include "turns/form.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

void huihe0(Game& g, Battle& b) {
    Global& gl = g.global;
    ++b.a;

    if (gl.text_next == 0) {
        // Until the first line is dismissed the bar is dead, the heart is held
        // at the centre and the box grows straight to its attack size.
        if (Kuang* box = g.find<Kuang>()) box->depth = -2;
        gl.soul = 1;
        show_heart(g);
        place_heart(g, 320, 320);
        gl.button = 0;
        gl.battle = 1;
        gl.fight_1 = 4;
        gl.fig_select = 4;
        gl.player = 0;
        gl.select = 0;
        set_box(g, 140, 140);
        if (b.a == 30) {
            g.create<TK>(390, 50, -10);
            say(g, {9, "* found you"}, 6, 0);
        }
    }

    if (gl.text_next == 1) {
        ++b.timer;
        const Timeline t{b.timer};
        t.at(1, [&] {
            g.create<Bjm1>(0, 0, 0);
            g.remove_all<TK>();
        });
        t.at(930, [&] {
            g.create<TK>(390, 50, -10);
            say(g, {6, "* Let's start the game"}, 3, 4);
        });
    }

    if (gl.text_next == 2) {
        g.remove_all<TK>();
        teardown(g, b, 0, BossHome::Leave);
    }
}

}  // namespace vl
