// huihe1 - enemy turn 1: two lines, then a gravity corridor under a ceiling wall, side volleys and a closing rain of beams.
#include <algorithm>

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
constexpr int kWarning = 0, kNoWarning = 1;

// One bone from each side edge of the box, crossing it at 5 pixels a frame.
void from_both_sides(Game& g, double y, double length, Rgb colour) {
    //            x    y  len     w  alpha  rot  speed  dir  colour  depth
    spawn_bone(g, 240, y, length, 1, 1,     0,   5,     0,   colour, kDepth);
    spawn_bone(g, 390, y, length, 1, 1,     0,   5,     180, colour, kDepth);
}

// Six bones along the top edge, lengths 1 to 3.5, the longest furthest
// behind, moving at 4 toward `direction` from `front_x`.
void staircase(Game& g, double front_x, double direction) {
    const double behind = direction == 0 ? -10 : 10;
    for (int i = 0; i < 6; ++i) {
        //            x                     y    len          w  alpha  rot  speed  dir        colour         depth
        spawn_bone(g, front_x + behind * i, 260, 1 + 0.5 * i, 1, 1,     0,   4,     direction, colors::white, kDepth);
    }
}

// A blaster of scale 0.6 that drops from the top edge to y 100 and fires
// straight down at its x.
void beam_down(Game& g, double x) {
    //            x  y  w    len  rot  to_x  to_y  to_rot
    spawn_gb11(g, x, 0, 0.6, 0.6, 0,   x,    100,  0);
}
void beam_pair(Game& g, double left, double right) {
    beam_down(g, left);
    beam_down(g, right);
}

}  // namespace

void huihe1(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{1, "* Don't think that I won't\nrecognize you as you are\nthe first human being who\nhas come here"}, {9, "* Everything you do will\nbe rewarded."}, 2, 3, 4};
    if (!enemy_turn(g, b, kSpeech)) return;
    Global& gl = g.global;
    const Timeline t{b.timer};

    t.at(10, [&] { place_heart(g, 320); });
    t.at(20, [&] {
        set_box(g, 140, 140);
        show_heart(g);
    });

    // Down to the floor under a ceiling wall that holds until 525 frames
    // after its spawn.
    t.at(30, [&] {
        slam(g, Slam::Down);
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 320, 100, 1, 2,   180, colors::white, 320,  240,  24,   500,  10,   8,    kDepth, kWarning);
    });
    t.every(50, 50, 500, [&] {
        from_both_sides(g, 360, 0.5, colors::orange);
        from_both_sides(g, 390, 1, colors::white);
    });
    t.every(50, 75, 525, [&] { from_both_sides(g, 365, 1.1, colors::cyan); });
    t.during(75, 400, [&] { gl.f_w -= 0.2; });
    t.at(530, [&] { gl.f_w = 140; });

    // Free again while an orange wall falls through the box.
    t.at(540, [&] {
        free_heart(g);
        ring_at_heart(g);
        // Its rise never ends inside the room: it leaves below y 700 first.
        //                 x    y    w  len  rot  colour          to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 320, 100, 1, 1,   0,   colors::orange, 320,  1000, 900,  0,    8,    0,    kDepth, kNoWarning);
    });

    t.at(570, [&] { slam(g, Slam::Up); });
    t.at(600, [&] {
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 320, 100, 1, 1,   170, colors::white, 320,  230,  23,   5,    10,   8,    kDepth, kNoWarning);
        spawn_bone_wall(g, 320, 100, 1, 1,   190, colors::white, 320,  230,  23,   5,    10,   8,    kDepth, kNoWarning);
    });
    t.at(650, [&] { staircase(g, 240, 0); });

    t.at(680, [&] { free_heart(g); });
    // A long bone along the top from the left, then one along the bottom
    // from the right.
    t.at(690, [&] {
        //            x    y    len  w  alpha  rot  speed  dir  colour         depth
        spawn_bone(g, 240, 260, 4.5, 1, 1,     0,   4,     0,   colors::white, kDepth);
    });
    t.at(710, [&] {
        //            x    y    len  w  alpha  rot  speed  dir  colour         depth
        spawn_bone(g, 400, 380, 4.5, 1, 1,     0,   4,     180, colors::white, kDepth);
    });

    t.at(760, [&] { slam(g, Slam::Down); });
    // Slides along the floor for 35 frames (it rests at (445, 403)), then
    // withdraws upward.
    t.at(775, [&] {
        //                 x    y    w  len  rot  colour         to_x  to_y  rise  hold  step  back  depth   no_warn
        spawn_bone_wall(g, 200, 410, 1, 1,   180, colors::white, 440,  400,  35,   10,   7,    5,    kDepth, kNoWarning);
    });

    t.at(790, [&] { slam(g, Slam::Up); });
    t.at(800, [&] { staircase(g, 390, 180); });

    // A wave of tall bones runs from right to left across the floor; the last
    // is orange.
    t.every(5, 810, 895, [&] {
        const int n = (t.clock() - 810) / 5;
        const Rgb colour = t.clock() == 895 ? colors::orange : colors::white;
        //             x             y    w  alpha  rot  colour  depth   shrink  target  mode
        spawn_bone1(g, 380 - 10 * n, 400, 1, 1,     0,   colour, kDepth, 100,    10,     3);
    });
    t.during(850, 895, [&] { gl.f_w += 2; });

    // Beams through the box, 5 frames apart: pairs closing in toward the
    // middle and holding at 260 and 370, one and then two at the centre,
    // and pairs opening out again.
    t.every(5, 955, 985, [&] {
        const int step = std::min((t.clock() - 955) / 5, 4);
        beam_pair(g, 180 + 20 * step, 450 - 20 * step);
    });
    t.at(1005, [&] { beam_down(g, 320); });
    t.at(1010, [&] { beam_pair(g, 320, 320); });
    t.every(5, 1015, 1025, [&] {
        const int step = (t.clock() - 1015) / 5;
        beam_pair(g, 270 - 20 * step, 370 + 20 * step);
    });

    t.at(1125, [&] { end_turn(g, b); });
}

}  // namespace vl
