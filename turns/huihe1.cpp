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

// One bone from each side edge of the box, crossing it at 5 pixels a frame.
void from_both_sides(Game& g, double y, double length, Rgb colour) {
    spawn_bone(g, {.x = 240, .y = y, .length = length, .speed = 5, .direction = 0, .color = colour});
    spawn_bone(g, {.x = 390, .y = y, .length = length, .speed = 5, .direction = 180, .color = colour});
}

// Six bones along the top edge, lengths 1 to 3.5, the longest furthest
// behind, moving at 4 toward `direction` from `front_x`.
void staircase(Game& g, double front_x, double direction) {
    const double behind = direction == 0 ? -10 : 10;
    for (int i = 0; i < 6; ++i) {
        spawn_bone(g, {.x = front_x + behind * i, .y = 260, .length = 1 + 0.5 * i, .speed = 4, .direction = direction});
    }
}

// A blaster of scale 0.6 that drops from the top edge to y 100 and fires
// straight down at its x.
void beam_down(Game& g, double x) {
    spawn_gb11(g, {.x = x, .y = 0, .width = 0.6, .length = 0.6, .to_x = x, .to_y = 100, .to_rotation = 0});
}
void beam_pair(Game& g, double left, double right) {
    beam_down(g, left);
    beam_down(g, right);
}

}  // namespace

void huihe1(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 1,
                  .text = "* Don't think that I won't\n"
                          "recognize you as you are\n"
                          "the first human being who\n"
                          "has come here"},
        .second = {.face = 9,
                   .text = "* Everything you do will\n"
                           "be rewarded."},
        .voice = {.text_spd = 3, .blip = 4}};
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
        spawn_bone_wall(g, {.x = 320, .y = 100, .length = 2, .rotation = 180, .to_x = 320, .to_y = 240, .rise = 24,
                            .hold = 500, .step = 10, .withdraw = 8, .warning = true});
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
        spawn_bone_wall(g, {.x = 320, .y = 100, .rotation = 0, .color = colors::orange, .to_x = 320, .to_y = 1000,
                            .rise = 900, .hold = 0, .step = 8, .withdraw = 0});
    });

    t.at(570, [&] { slam(g, Slam::Up); });
    t.at(600, [&] {
        spawn_bone_wall(g, {.x = 320, .y = 100, .rotation = 170, .to_x = 320, .to_y = 230, .rise = 23, .hold = 5,
                            .step = 10, .withdraw = 8});
        spawn_bone_wall(g, {.x = 320, .y = 100, .rotation = 190, .to_x = 320, .to_y = 230, .rise = 23, .hold = 5,
                            .step = 10, .withdraw = 8});
    });
    t.at(650, [&] { staircase(g, 240, 0); });

    t.at(680, [&] { free_heart(g); });
    // A long bone along the top from the left, then one along the bottom
    // from the right.
    t.at(690, [&] {
        spawn_bone(g, {.x = 240, .y = 260, .length = 4.5, .speed = 4, .direction = 0});
    });
    t.at(710, [&] {
        spawn_bone(g, {.x = 400, .y = 380, .length = 4.5, .speed = 4, .direction = 180});
    });

    t.at(760, [&] { slam(g, Slam::Down); });
    // Slides along the floor for 35 frames (it rests at (445, 403)), then
    // withdraws upward.
    t.at(775, [&] {
        spawn_bone_wall(g, {.x = 200, .y = 410, .rotation = 180, .to_x = 440, .to_y = 400, .rise = 35, .hold = 10,
                            .step = 7, .withdraw = 5});
    });

    t.at(790, [&] { slam(g, Slam::Up); });
    t.at(800, [&] { staircase(g, 390, 180); });

    // A wave of tall bones runs from right to left across the floor; the last
    // is orange.
    t.every(5, 810, 895, [&] {
        const int n = (t.clock() - 810) / 5;
        const Rgb colour = t.clock() == 895 ? colors::orange : colors::white;
        spawn_bone1(g, {.x = 380 - 10.0 * n, .y = 400, .color = colour, .shrink_frame = 100, .target_length = 10,
                        .mode = 3});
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
