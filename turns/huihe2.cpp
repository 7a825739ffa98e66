// huihe2 - enemy turn 2: one line, then diagonal beams from the top right and diagonal bones.
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "turns/form.h"
#include "turns/moves.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

namespace {

constexpr double kDepth = -111;
constexpr int kNoWarning = 1;

// Blasters from the top right corner that turn to 225 and fire along the
// diagonal: one through the middle, or a pair on either side of it.
void corner_blaster(Game& g, double to_x, double to_y) {
    //            x    y  w  len  rot  to_x  to_y  to_rot
    spawn_gb11(g, 640, 0, 1, 1,   0,   to_x, to_y, 225);
}
void one_blaster(Game& g) { corner_blaster(g, 420, 420); }
void blaster_pair(Game& g) {
    corner_blaster(g, 370, 450);
    corner_blaster(g, 420, 370);
}

// A bone of length 5 across the box, down and to the left, orange or cyan.
void diagonal_bone(Game& g) {
    //            x    y    len  w  alpha  rot  speed  dir  colour             depth
    spawn_bone(g, 420, 220, 5,   1, 1,     45,  6,     225, orange_or_cyan(g), kDepth);
}

// Four walls of scale 0.8 that close in on the box from all sides at once.
void close_in(Game& g) {
    //                 x    y    w    len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
    spawn_bone_wall(g, 460, 320, 0.8, 0.8, 90,  colors::white, 380,  320,  10,   10,   8,    10,   kDepth, kNoWarning);
    spawn_bone_wall(g, 180, 320, 0.8, 0.8, 270, colors::white, 260,  320,  10,   10,   8,    10,   kDepth, kNoWarning);
    spawn_bone_wall(g, 320, 190, 0.8, 1,   180, colors::white, 320,  270,  10,   10,   8,    10,   kDepth, kNoWarning);
    spawn_bone_wall(g, 280, 470, 0.8, 0.8, 0,   colors::white, 320,  390,  10,   10,   8,    10,   kDepth, kNoWarning);
}

}  // namespace

void huihe2(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{10, "......."}, {}, 1, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        set_box(g, 140, 140);
        place_heart(g, 320, 320);
        free_heart(g);
    });
    t.at(20, [&] { show_heart(g); });

    // One blaster and a pair in turn, 80 frames apart but for the 70 before
    // 695.
    t.at({20, 145, 305, 465, 625, 775, 935, 1095}, [&] { one_blaster(g); });
    t.at({65, 225, 385, 545, 695, 855, 1015, 1175}, [&] { blaster_pair(g); });

    // Rests in the upper left of the box for 1200 frames.
    t.at(50, [&] {
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 120, 120, 1, 1,   225, colors::white, 280,  280,  18,   1200, 10,   8,    kDepth, kNoWarning);
    });

    // A diagonal bone every 30 frames from 90 to 1060, but 410 comes 20 after
    // 390 and 550 comes 50 after 500.
    t.every(30, 90, 390, [&] { diagonal_bone(g); });
    t.every(30, 410, 500, [&] { diagonal_bone(g); });
    t.every(30, 550, 1060, [&] { diagonal_bone(g); });

    // A horizontal beam just above the floor, then down onto it.
    t.at(1240, [&] {
        //            x    y    w    len  rot  to_x  to_y  to_rot
        spawn_gb11(g, 640, 480, 0.9, 0.9, 0,   420,  380,  90);
    });
    t.at(1250, [&] {
        slam(g, Slam::Down);
        ring_at_heart(g);
    });

    // The walls of 1370 are still on their way out when the turn ends.
    t.at({1335, 1370}, [&] { close_in(g); });

    t.at(1400, [&] { end_turn(g, b); });
}

}  // namespace vl
