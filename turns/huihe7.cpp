// huihe7 - enemy turn 7: two lines, then a gravity corridor with view flips, a snaking rain, a spinning cross and a closing blaster.
#include <cstdlib>

#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "heart/soul.h"
#include "heart/soul_blue.h"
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

void upright_bone(Game& g, double x, double y, double length) {
    spawn_bone(g, {.x = x, .y = y, .length = length, .speed = 3.5, .direction = 0});
}

// A wave of 18 bones entering from beyond the left edge at 3.5 pixels per
// frame. Two rows of seven, 20 pixels apart from x 0 back to -120, whose
// passage rises 10 pixels a bone to the middle of the row and falls again;
// behind them two pairs with longer top bones.
void wave(Game& g) {
    for (int i = 0; i < 7; ++i) {
        const double x = -20.0 * i;
        const double rise = 10.0 * (3 - std::abs(i - 3));
        upright_bone(g, x, 275 - rise, 3);
        upright_bone(g, x, 410 - rise, 2);
    }
    upright_bone(g, -180, 270, 4);
    upright_bone(g, -180, 415, 2);
    upright_bone(g, -260, 225, 4);
    upright_bone(g, -260, 370, 2);
}

// A flip beat: the shake, the sound and the black cut with its own, the heart
// slammed onto the floor of the box, and the view turned to `angle`.
void flip(Game& g, double angle) {
    if (const Soul* soul = g.find<Soul>()) g.create<SoulBlue>(soul->x, soul->y, soul->depth);
    g.play_sound("shua", 100);
    slam(g, Slam::Down);
    g.create<Black>(320, 320, kDepthOnTop);
    g.view.angle = angle;
}

// A long upright bone crossing the box leftward; orange hurts only a still
// heart, cyan only a moving one.
void long_bone(Game& g) {
    spawn_bone(g, {.x = 540, .y = 320, .length = 10, .speed = 5, .direction = 180, .color = orange_or_cyan(g)});
}

}  // namespace

void huihe7(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 10, .text = "* ..."},
        .second = {.face = 0, .text = "* ..."},
        .voice = {.text_spd = 4, .blip = 5}};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    // The gravity corridor, turned upside down and back twice.
    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = kSoulDown;
    });
    t.at(20, [&] {
        set_box(g, 330, 140);
        show_heart(g);
    });
    t.at({50, 180, 330, 450, 600}, [&] { wave(g); });
    t.at({240, 510}, [&] { flip(g, 180); });
    t.at({380, 660}, [&] { flip(g, 0); });

    // The snaking rain between two walls, with black cuts.
    t.at(770, [&] {
        set_box(g, 140, 140);
        free_heart(g);
        spawn_bone_wall(g, {.x = 320, .y = 470, .rotation = 0, .to_x = 320, .to_y = 400, .rise = 10, .hold = 200,
                            .step = 7, .withdraw = 4, .depth = kDepthHazardBelow, .warning = true});
        spawn_bone_wall(g, {.x = 320, .y = 190, .rotation = 180, .to_x = 320, .to_y = 260, .rise = 10, .hold = 200,
                            .step = 7, .withdraw = 4, .depth = kDepthHazardBelow, .warning = true});
    });
    t.every(5, 780, 1005, [&] { drop_pair(g, kSnake[(t.clock() - 780) / 5]); });
    const auto cut = [&] { g.create<Black>(320, 320, kDepthOnTop); };
    t.every(25, 780, 980, cut);
    t.at(1000, cut);

    // The spinning cross, spear volleys and colour bones.
    t.at(1050, [&] {
        spawn_bone1(g, {.x = 320, .y = 320, .rotation = 90, .shrink_frame = 500, .target_length = 4, .mode = 1});
        spawn_bone1(g, {.x = 320, .y = 320, .shrink_frame = 500, .target_length = 4, .mode = 1});
    });
    t.at(1070, [&] { long_bone(g); });
    const auto volley = [&] {
        spear_volley(g);
        long_bone(g);
    };
    t.at({1100, 1130}, volley);
    t.every(30, 1190, 1580, volley);

    // The closing blaster.
    t.at(1590, [&] {
        spawn_gb11(g, {.x = 0, .y = 320, .rotation = 270, .to_x = 200, .to_y = 320, .to_rotation = 270});
    });

    t.at(1690, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
