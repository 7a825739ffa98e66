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

// The four walls that close in from the four sides and stop 10 pixels
// inside the box.
void close_in(Game& g, double hold) {
    spawn_bone_wall(g, {.x = 320, .y = 180, .rotation = 180, .to_x = 320, .to_y = 220, .rise = 10, .hold = hold,
                        .step = 4, .withdraw = 6});
    spawn_bone_wall(g, {.x = 320, .y = 440, .rotation = 0, .to_x = 320, .to_y = 420, .rise = 10, .hold = hold,
                        .step = 4, .withdraw = 6});
    spawn_bone_wall(g, {.x = 180, .y = 320, .rotation = 270, .to_x = 220, .to_y = 320, .rise = 10, .hold = hold,
                        .step = 4, .withdraw = 6});
    spawn_bone_wall(g, {.x = 440, .y = 320, .rotation = 90, .to_x = 420, .to_y = 320, .rise = 10, .hold = hold,
                        .step = 4, .withdraw = 6});
}

// Bones that poke into the box for a moment: from the left and right, or
// from above and below.
void poke_sides(Game& g, double shrink) {
    spawn_bone1(g, {.x = 215, .y = 320, .rotation = 90, .shrink_frame = shrink, .target_length = 3.3, .mode = 2});
    spawn_bone1(g, {.x = 425, .y = 320, .rotation = 90, .shrink_frame = shrink, .target_length = 3.3, .mode = 2});
}
void poke_ends(Game& g, double shrink) {
    spawn_bone1(g, {.x = 320, .y = 215, .shrink_frame = shrink, .target_length = 3.3, .mode = 2});
    spawn_bone1(g, {.x = 320, .y = 425, .shrink_frame = shrink, .target_length = 3.3, .mode = 2});
}

// A blaster from a random point of the top edge that aims at the heart from
// a random point of the line y 100.
void aimed_blaster(Game& g) {
    const double from_x = g.rng.real(0, 640);
    const double to_x = g.rng.real(100, 540);
    spawn_gb111(g, {.x = from_x, .y = 0, .width = 0.6, .length = 0.6, .to_x = to_x, .to_y = 100});
}

}  // namespace

void huihe0(Game& g, BattleClocks& b) {
    Global& gl = g.global;
    ++b.a;

    if (gl.text_next == 0) {
        // Until the first line is dismissed the bar is dead, the heart is held
        // at the centre and the box grows straight to its attack size.
        if (Kuang* box = g.find<Kuang>()) box->depth = -2;
        free_heart(g);
        show_heart(g);
        place_heart(g, 320, 320);
        gl.button = kNoButton;
        gl.battle = kBattleSide;
        gl.fight_1 = 4;
        gl.fig_select = 4;
        gl.player = kPlayerWaits;
        gl.select = kNoButton;
        set_box(g, 140, 140);
        if (b.a == 30) {
            g.create<TK>(390, 50, -10);
            say(g, {.face = 9, .text = "* found you"}, {.text_spd = 6, .blip = 0});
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
            spawn_bone_wall(g, {.x = 170, .y = 170, .length = 1.5, .rotation = 225, .to_x = 250, .to_y = 250,
                                .rise = 10, .hold = 200, .step = 8, .withdraw = 5, .depth = kDepthHazardBelow});
            spawn_bone_wall(g, {.x = 470, .y = 470, .length = 1.5, .rotation = 45, .to_x = 290, .to_y = 290, .rise = 10,
                                .hold = 200, .step = 8, .withdraw = 5, .depth = kDepthHazardBelow});
        });

        // Nine diagonal bones down and to the left, taking the outer and the
        // inner lane in turn; each is white, orange or cyan but the last,
        // which is white.
        constexpr int kDiagonals[] = {40, 70, 75, 105, 110, 140, 145, 170, 200};
        for (int i = 0; i < 9; ++i)
            t.at(kDiagonals[i], [&] {
                const double from_x = i % 2 == 0 ? 470 : 340;
                const Rgb colour = i == 8 ? colors::white : white_orange_or_cyan(g);
                spawn_bone(g, {.x = from_x, .y = 230, .length = 2, .rotation = 45, .speed = 6, .direction = 225,
                               .color = colour});
            });
        // A blaster from the top right corner fires along the box's diagonal.
        t.at(170, [&] {
            spawn_gb11(g, {.x = 640, .y = 0, .width = 0.8, .length = 0.8, .to_x = 420, .to_y = 220,
                           .to_rotation = 135});
        });

        t.at(210, [&] {
            // The first runs out of rise frames at (350, 280) and holds there.
            spawn_bone_wall(g, {.x = 430, .y = 200, .length = 1.8, .rotation = 135, .to_x = 250, .to_y = 280,
                                .rise = 10, .hold = 10, .step = 8, .withdraw = 8, .depth = kDepthHazardBelow});
            spawn_bone_wall(g, {.x = 170, .y = 520, .length = 1.5, .rotation = 315, .to_x = 250, .to_y = 440,
                                .rise = 20, .hold = 10, .step = 4, .withdraw = 8, .depth = kDepthHazardBelow});
        });

        // A spinning cross whose target the growth steps never meet: it grows
        // until its 300th frame and fills the box, then shrinks.
        t.at(260, [&] {
            spawn_bone1(g, {.x = 320, .y = 320, .shrink_frame = 300, .target_length = 3.5, .mode = 1});
            spawn_bone1(g, {.x = 320, .y = 320, .rotation = 90, .shrink_frame = 300, .target_length = 3.5, .mode = 1});
        });

        t.at({350, 440, 530, 610, 655}, [&] { aimed_blaster(g); });
        t.at({395, 485, 575}, [&] { close_in(g, 5); });
        t.at({440, 610}, [&] { poke_sides(g, 10); });
        t.at(530, [&] { poke_ends(g, 10); });

        t.at(860, [&] {
            close_in(g, 20);
            spawn_bone1(g, {.x = 320, .y = 320, .rotation = 135, .shrink_frame = 40, .target_length = 5, .mode = 2});
            spawn_bone1(g, {.x = 320, .y = 320, .rotation = 45, .shrink_frame = 40, .target_length = 5, .mode = 2});
            poke_sides(g, 40);
            poke_ends(g, 40);
        });

        t.at(930, [&] {
            g.create<TK>(390, 50, -10);
            say(g, {.face = 6, .text = "* Let's start the game"}, {.text_spd = 3, .blip = 4});
        });
    }

    if (gl.text_next == 2) {
        g.remove_all<TK>();
        teardown(g, b, player_huihe(1), BossHome::Leave);
    }
}

}  // namespace vl
