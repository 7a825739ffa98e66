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

// A pair of blasters from the bottom corners that turn to 180 below the box
// and fire up through it at x 150 and 490.
void corner_pair(Game& g) {
    spawn_gb11(g, {.x = 0, .y = 480, .to_x = 150, .to_y = 430, .to_rotation = 180});
    spawn_gb11(g, {.x = 640, .y = 480, .to_x = 490, .to_y = 430, .to_rotation = 180});
}

// A spear from a random height of a side edge.
void spear(Game& g, double from_x, double to_x, double charge_bonus) {
    const double from_y = g.rng.real(0, 320);
    spawn_jt(g, {.x = from_x, .y = from_y, .to_x = to_x, .to_y = 320, .charge_bonus = charge_bonus,
                 .depth = kDepthHazardBelow});
}

}  // namespace

void huihe3(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 0,
                  .text = "* The magic crystal shards\n"
                          "told me everything and\n"
                          "helped me get completely\n"
                          "out of control."},
        .voice = {.text_spd = 3, .blip = 4}};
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
        spawn_bone_wall(g, {.x = 170, .y = 320, .rotation = 270, .to_x = 270, .to_y = 320, .rise = 20, .hold = 10,
                            .step = 5, .withdraw = 5, .warning = true});
        spawn_bone_wall(g, {.x = 480, .y = 320, .rotation = 90, .to_x = 400, .to_y = 320, .rise = 20, .hold = 10,
                            .step = 4, .withdraw = 5, .warning = true});
    });
    t.at(90, [&] { slam(g, Slam::Down); });
    t.at(110, [&] {
        corner_pair(g);
        spawn_bone_wall(g, {.x = 320, .y = 500, .rotation = 0, .to_x = 320, .to_y = 400, .rise = 25, .hold = 10,
                            .step = 4, .withdraw = 5, .warning = true});
    });
    t.at(150, [&] { g.global.f_w = 400; });

    t.every(30, 150, 900, [&] {
        corner_pair(g);
        spawn_bone(g, {.x = 30, .y = 260, .length = 5, .speed = 4, .direction = 0});
        spawn_bone(g, {.x = 610, .y = 390, .length = 1, .speed = 3, .direction = 180});
    });
    // Spears every 60 frames, from the left and the right in turn.
    t.every(120, 180, 900, [&] { spear(g, 0, 140, 7); });
    t.every(120, 240, 840, [&] { spear(g, 640, 500, 10); });

    t.at(980, [&] { flash_clear(g); });
    t.at(990, [&] { end_turn(g, b); });
}

}  // namespace vl
