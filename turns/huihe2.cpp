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

// Blasters from the top right corner that turn to 225 and fire along the
// diagonal: one through the middle, or a pair on either side of it.
void corner_blaster(Game& g, double to_x, double to_y) {
    spawn_gb11(g, {.x = 640, .y = 0, .to_x = to_x, .to_y = to_y, .to_rotation = 225});
}
void one_blaster(Game& g) { corner_blaster(g, 420, 420); }
void blaster_pair(Game& g) {
    corner_blaster(g, 370, 450);
    corner_blaster(g, 420, 370);
}

// A bone of length 5 across the box, down and to the left, orange or cyan.
void diagonal_bone(Game& g) {
    spawn_bone(g, {.x = 420, .y = 220, .length = 5, .rotation = 45, .speed = 6, .direction = 225,
                   .color = orange_or_cyan(g)});
}

// Four walls of scale 0.8 that close in on the box from all sides at once.
void close_in(Game& g) {
    spawn_bone_wall(g, {.x = 460, .y = 320, .width = 0.8, .length = 0.8, .rotation = 90, .to_x = 380, .to_y = 320,
                        .rise = 10, .hold = 10, .step = 8, .withdraw = 10});
    spawn_bone_wall(g, {.x = 180, .y = 320, .width = 0.8, .length = 0.8, .rotation = 270, .to_x = 260, .to_y = 320,
                        .rise = 10, .hold = 10, .step = 8, .withdraw = 10});
    spawn_bone_wall(g, {.x = 320, .y = 190, .width = 0.8, .rotation = 180, .to_x = 320, .to_y = 270, .rise = 10,
                        .hold = 10, .step = 8, .withdraw = 10});
    spawn_bone_wall(g, {.x = 280, .y = 470, .width = 0.8, .length = 0.8, .rotation = 0, .to_x = 320, .to_y = 390,
                        .rise = 10, .hold = 10, .step = 8, .withdraw = 10});
}

}  // namespace

void huihe2(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 10, .text = "......."},
        .voice = {.text_spd = 3, .blip = 4}};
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
        spawn_bone_wall(g, {.x = 120, .y = 120, .rotation = 225, .to_x = 280, .to_y = 280, .rise = 18, .hold = 1200,
                            .step = 10, .withdraw = 8});
    });

    // A diagonal bone every 30 frames from 90 to 1060, but 410 comes 20 after
    // 390 and 550 comes 50 after 500.
    t.every(30, 90, 390, [&] { diagonal_bone(g); });
    t.every(30, 410, 500, [&] { diagonal_bone(g); });
    t.every(30, 550, 1060, [&] { diagonal_bone(g); });

    // A horizontal beam just above the floor, then down onto it.
    t.at(1240, [&] {
        spawn_gb11(g, {.x = 640, .y = 480, .width = 0.9, .length = 0.9, .to_x = 420, .to_y = 380, .to_rotation = 90});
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
