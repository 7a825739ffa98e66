// huihe4 - enemy turn 4: two lines, then a tall corridor, the upside-down floor and spears.
#include "boss/vass.h"
#include "hazards/bone.h"
#include "hazards/jt.h"
#include "heart/soul.h"
#include "screens/bjbj.h"
#include "screens/black.h"
#include "screens/on_top.h"
#include "turns/form.h"
#include "turns/moves.h"
#include "turns/snake.h"
#include "turns/spears.h"
#include "turns/timeline.h"
#include "turns/turns.h"

namespace vl {

namespace {

// The corridor takes the snake's first 43 pairs one by one and its last three
// all at once.
constexpr int kCorridorPairs = 43;

void grow_at(Game& g, double x, double y, double rotation, double length) {
    spawn_bone1(g, {.x = x, .y = y, .rotation = rotation, .shrink_frame = 300, .target_length = length, .mode = 3});
}

// A long bone growing across the box at the height where the heart ended the
// frame before.
void long_bone_at_heart(Game& g) {
    if (const Soul* soul = g.find<Soul>())
        spawn_bone1(g, {.x = 390, .y = soul->yprevious, .rotation = 279, .shrink_frame = 70, .target_length = 9,
                        .mode = 3});
}

}  // namespace

void huihe4(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 12, .text = "* everything..."},
        .second = {.face = 6, .text = "* Time to liquidate."},
        .voice = {.text_spd = 3, .blip = 4}};
    // This turn leaves the box at the player turn's depth 0 through its attack.
    if (!enemy_turn(g, b, kSpeech, false)) return;
    const Timeline t{b.timer};
    Vass* vass = g.find<Vass>();

    // The corridor in a tall box, the boss stepped aside.
    t.at(10, [&] {
        place_heart(g, 320);
        free_heart(g);
    });
    t.at(20, [&] {
        g.global.f_x = 320;
        g.global.f_y = 230;
        set_box(g, 150, 300);
        show_heart(g);
    });
    // 15 pixels a frame while it stands right of 150: 12 frames, to 140.
    t.during(10, 169, [&] {
        if (vass && vass->x_2 > 150) {
            vass->x_1 -= 15;
            vass->x_2 -= 15;
        }
    });
    t.every(3, 40, 166, [&] { drop_pair(g, kSnake[(t.clock() - 40) / 3]); });
    t.at(169, [&] {
        for (int i = kCorridorPairs; i < kSnake.size(); ++i) drop_pair(g, kSnake[i]);
    });

    // Upside down: the heart blue on the floor, spears from both sides.
    t.at(170, [&] {
        slam(g, Slam::Down);
        g.global.f_x = 320;
        g.global.f_y = 320;
        set_box(g, 140, 140);
        if (vass) {
            vass->x_2 = 320;
            vass->x_1 = 318;
        }
        g.view.angle = 180;
        g.play_sound("shua", 100);
    });
    // The volleys run on through the red phase; at 1080 one comes twice over.
    t.at({170, 330, 510}, [&] { spear_volley(g); });
    t.every(30, 600, 1200, [&] { spear_volley(g); });
    t.at(1080, [&] { spear_volley(g); });
    t.every(30, 180, 570, [&] { spawn_bone(g, {.x = 500, .y = 380, .length = 1, .speed = 3, .direction = 180}); });

    // Red again: bones grown around the box, long bones at the heart's height.
    t.at(630, [&] {
        free_heart(g);
        ring_at_heart(g);
    });
    t.at(750, [&] {
        grow_at(g, 320, 420, 0, 3.2);
        grow_at(g, 320, 220, 0, 3.2);
        grow_at(g, 420, 320, 90, 3.2);
        grow_at(g, 220, 320, 90, 3.2);
        grow_at(g, 220, 220, 45, 5);
        grow_at(g, 420, 420, 45, 5);
        grow_at(g, 220, 420, 105, 5);
        grow_at(g, 420, 220, 105, 5);
    });
    // 1080 is listed twice: two long bones at once.
    t.at({810, 900, 990, 1080, 1080, 1110, 1140, 1170}, [&] { long_bone_at_heart(g); });

    // A black flash hides the clearing; the colour-cycling background comes in
    // for the rest of the battle.
    t.at(1255, [&] {
        g.create<Black>(320, 320, kDepthOnTop);
        g.remove_all<Jt>();
        g.remove_all<Jt111>();
        g.remove_all<Bone>();
    });
    t.at(1260, [&] {
        end_turn(g, b, BossHome::Reset);
        g.create<Bjbj>(320, 240, 1);
        g.view.angle = 0;
    });
}

}  // namespace vl
