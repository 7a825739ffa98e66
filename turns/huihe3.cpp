// huihe3 - enemy turn 3: one line, then slams to the side and down, bottom-corner beams and spears.
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "turns/form.h"
#include "turns/moves.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

namespace {

constexpr double kDepth = -111;
constexpr double kSpears = -222;
constexpr int kWarning = 0;

// A pair of blasters from the bottom corners that turn to 180 below the box
// and fire up through it at x 150 and 490.
void corner_pair(Game& g) {
    //            x    y    w  len  rot  to_x  to_y  to_rot
    spawn_gb11(g, 0,   480, 1, 1,   0,   150,  430,  180);
    spawn_gb11(g, 640, 480, 1, 1,   0,   490,  430,  180);
}

// A spear from a random height of a side edge.
void spear(Game& g, double from_x, double to_x, double charge_bonus) {
    const double from_y = g.rng.real(0, 320);
    //          x       y       to_x  to_y  bonus         depth
    spawn_jt(g, from_x, from_y, to_x, 320,  charge_bonus, kSpears);
}

}  // namespace

void huihe3(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{0, "* The magic crystal shards\ntold me everything and\nhelped me get completely\nout of control."}, {}, 1, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        set_box(g, 140, 140);
        place_heart(g, 320, 320);
        free_heart(g);
    });
    t.at(20, [&] { show_heart(g); });

    t.at(50, [&] { slam(g, Slam::Right); });
    t.at(60, [&] {
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 170, 320, 1, 1,   270, colors::white, 270,  320,  20,   10,   5,    5,    kDepth, kWarning);
        spawn_bone_wall(g, 480, 320, 1, 1,   90,  colors::white, 400,  320,  20,   10,   4,    5,    kDepth, kWarning);
    });
    t.at(90, [&] { slam(g, Slam::Down); });
    t.at(110, [&] {
        corner_pair(g);
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 320, 500, 1, 1,   0,   colors::white, 320,  400,  25,   10,   4,    5,    kDepth, kWarning);
    });
    t.at(150, [&] { g.global.f_w = 400; });

    t.every(30, 150, 900, [&] {
        corner_pair(g);
        //            x    y    len  w  alpha  rot  speed  dir  colour         depth
        spawn_bone(g, 30,  260, 5,   1, 1,     0,   4,     0,   colors::white, kDepth);
        spawn_bone(g, 610, 390, 1,   1, 1,     0,   3,     180, colors::white, kDepth);
    });
    // Spears every 60 frames, from the left and the right in turn.
    t.every(120, 180, 900, [&] { spear(g, 0, 140, 7); });
    t.every(120, 240, 840, [&] { spear(g, 640, 500, 10); });

    t.at(980, [&] { flash_clear(g); });
    t.at(990, [&] { end_turn(g, b); });
}

}  // namespace vl
