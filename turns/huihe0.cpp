// huihe0 - the intro: the boss finds the player, a first attack runs on the
// battle music, and a second line leads into player turn 1.
#include "commands/text.h"
#include "core/kuang.h"
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "heart/soul.h"
#include "screens/bjm1.h"
#include "turns/form.h"
#include "turns/moves.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

namespace {

constexpr double kDepth = -111;
constexpr double kBack = -222;  // the sweeping walls, under the other hazards
constexpr int kNoWarning = 1;

// The four walls that close in from the four sides and stop 10 pixels
// inside the box.
void close_in(Game& g, double hold) {
    //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
    spawn_bone_wall(g, 320, 180, 1, 1,   180, colors::white, 320,  220,  10,   hold, 4,    6,    kDepth, kNoWarning);
    spawn_bone_wall(g, 320, 440, 1, 1,   0,   colors::white, 320,  420,  10,   hold, 4,    6,    kDepth, kNoWarning);
    spawn_bone_wall(g, 180, 320, 1, 1,   270, colors::white, 220,  320,  10,   hold, 4,    6,    kDepth, kNoWarning);
    spawn_bone_wall(g, 440, 320, 1, 1,   90,  colors::white, 420,  320,  10,   hold, 4,    6,    kDepth, kNoWarning);
}

// Bones that poke into the box for a moment: from the left and right, or
// from above and below.
void poke_sides(Game& g, double shrink) {
    //             x    y    w  alpha  rot  colour         depth   shrink  target  mode
    spawn_bone1(g, 215, 320, 1, 1,     90,  colors::white, kDepth, shrink, 3.3,    2);
    spawn_bone1(g, 425, 320, 1, 1,     90,  colors::white, kDepth, shrink, 3.3,    2);
}
void poke_ends(Game& g, double shrink) {
    //             x    y    w  alpha  rot  colour         depth   shrink  target  mode
    spawn_bone1(g, 320, 215, 1, 1,     0,   colors::white, kDepth, shrink, 3.3,    2);
    spawn_bone1(g, 320, 425, 1, 1,     0,   colors::white, kDepth, shrink, 3.3,    2);
}

// A blaster from a random point of the top edge that aims at the heart from
// a random point of the line y 100.
void aimed_blaster(Game& g) {
    const double from_x = g.rng.real(0, 640);
    const double to_x = g.rng.real(100, 540);
    //             x       y  w    len  to_x  to_y
    spawn_gb111(g, from_x, 0, 0.6, 0.6, to_x, 100);
}

}  // namespace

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

        // Two walls sweep in from opposite corners.
        t.at(20, [&] {
            //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth  no_warn
            spawn_bone_wall(g, 170, 170, 1, 1.5, 225, colors::white, 250,  250,  10,   200,  8,    5,    kBack, kNoWarning);
            spawn_bone_wall(g, 470, 470, 1, 1.5, 45,  colors::white, 290,  290,  10,   200,  8,    5,    kBack, kNoWarning);
        });

        // Nine diagonal bones down and to the left, taking the outer and the
        // inner lane in turn; each is white, orange or cyan but the last,
        // which is white.
        constexpr int kDiagonals[] = {40, 70, 75, 105, 110, 140, 145, 170, 200};
        for (int i = 0; i < 9; ++i)
            t.at(kDiagonals[i], [&] {
                const double from_x = i % 2 == 0 ? 470 : 340;
                const Rgb colour = i == 8 ? colors::white : white_orange_or_cyan(g);
                //            x       y    len  w  alpha  rot  speed  dir  colour  depth
                spawn_bone(g, from_x, 230, 2,   1, 1,     45,  6,     225, colour, kDepth);
            });
        // A blaster from the top right corner fires along the box's diagonal.
        t.at(170, [&] {
            //            x    y  w    len  rot  to_x  to_y  to_rot
            spawn_gb11(g, 640, 0, 0.8, 0.8, 0,   420,  220,  135);
        });

        t.at(210, [&] {
            // The first runs out of rise frames at (350, 280) and holds there.
            //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth  no_warn
            spawn_bone_wall(g, 430, 200, 1, 1.8, 135, colors::white, 250,  280,  10,   10,   8,    8,    kBack, kNoWarning);
            spawn_bone_wall(g, 170, 520, 1, 1.5, 315, colors::white, 250,  440,  20,   10,   4,    8,    kBack, kNoWarning);
        });

        // A spinning cross whose target the growth steps never meet: it grows
        // until its 300th frame and fills the box, then shrinks.
        t.at(260, [&] {
            //             x    y    w  alpha  rot  colour         depth   shrink  target  mode
            spawn_bone1(g, 320, 320, 1, 1,     0,   colors::white, kDepth, 300,    3.5,    1);
            spawn_bone1(g, 320, 320, 1, 1,     90,  colors::white, kDepth, 300,    3.5,    1);
        });

        t.at({350, 440, 530, 610, 655}, [&] { aimed_blaster(g); });
        t.at({395, 485, 575}, [&] { close_in(g, 5); });
        t.at({440, 610}, [&] { poke_sides(g, 10); });
        t.at(530, [&] { poke_ends(g, 10); });

        t.at(860, [&] {
            close_in(g, 20);
            //             x    y    w  alpha  rot  colour         depth   shrink  target  mode
            spawn_bone1(g, 320, 320, 1, 1,     135, colors::white, kDepth, 40,     5,      2);
            spawn_bone1(g, 320, 320, 1, 1,     45,  colors::white, kDepth, 40,     5,      2);
            poke_sides(g, 40);
            poke_ends(g, 40);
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
