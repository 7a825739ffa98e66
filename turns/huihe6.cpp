// huihe6 - enemy turn 6: two lines, then bones across a wider box, the heart flung to the ceiling of an upside-down screen, and a spinning star.
#include "hazards/bone.h"
#include "hazards/gb.h"
#include "turns/form.h"
#include "turns/moves.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

namespace {

// A white bone of length 2, upright, moving right (direction 0) or left (180).
void bone_across(Game& g, double x, double y, double speed, double direction) {
    spawn_bone(g, {.x = x, .y = y, .length = 2, .speed = speed, .direction = direction});
}

}  // namespace

void huihe6(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 10, .text = "* ..."},
        .second = {.face = 0, .text = "* ..."},
        .voice = {.text_spd = 4, .blip = 5}};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        free_heart(g);
    });
    t.at(20, [&] {
        set_box(g, 200, 160);
        show_heart(g);
    });

    // Bones along the top of the box and along its floor.
    t.at(50, [&] {
        bone_across(g, 200, 280, 4.5, 0);
        bone_across(g, 440, 360, 4.5, 180);
    });
    t.at(60, [&] { bone_across(g, 440, 400, 2, 180); });
    t.every(30, 90, 750, [&] {
        bone_across(g, 170, 280, 2, 0);
        // Every sixth floor bone, from 210, runs higher.
        const bool higher = (t.clock() - 210) % 180 == 0;
        bone_across(g, 440, higher ? 380 : 400, 2, 180);
    });
    t.at(120, [&] { slam(g, Slam::Down); });

    // Upside down, the heart falling toward the top of the box.
    t.at(820, [&] {
        g.play_sound("shua", 100);
        set_box(g, 140, 140);
        slam(g, Slam::Up);
        g.view.angle = 180;
    });
    t.at(830, [&] {
        bone_across(g, 170, 260, 4.3, 0);
        bone_across(g, 140, 230, 4.3, 0);
        bone_across(g, 470, 260, 4.3, 180);
        bone_across(g, 500, 230, 4.3, 180);
    });
    t.at(860, [&] {
        spawn_gb11(g, {.x = 0, .y = 0, .width = 0.9, .length = 0.9, .rotation = 45, .to_x = 230, .to_y = 280,
                       .to_rotation = 300});
        spawn_gb11(g, {.x = 640, .y = 0, .width = 0.9, .length = 0.9, .rotation = 315, .to_x = 410, .to_y = 280,
                       .to_rotation = 60});
    });
    // The red heart free again around a star of four bones turning 2 degrees a
    // frame.
    t.at(950, [&] {
        free_heart(g);
        for (double rotation : {135, 90, 45, 0})
            spawn_bone1(g, {.x = 320, .y = 320, .rotation = rotation, .shrink_frame = 300, .target_length = 8,
                            .mode = 5});
    });
    // A beam along the floor, and the heart flung down into its path as the
    // screen turns upright.
    t.at(1230, [&] {
        spawn_gb11(g, {.x = 640, .y = 0, .width = 0.8, .length = 0.8, .to_x = 410, .to_y = 390, .to_rotation = 90});
    });
    t.at(1250, [&] {
        slam(g, Slam::Down);
        g.view.angle = 0;
    });

    t.at(1310, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
