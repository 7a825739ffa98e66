// huihe5 - enemy turn 5: one line, then a fence of coloured posts, spears from both sides and horizontal beams.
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

// Group k of the fence (clock 50 + 10k): posts 30k pixels either side of the
// middle (one post for k = 0), springing up alternately from below and from
// above the box, each group shrinking 10 frames earlier in its life, so that
// all of them shrink together.
void fence_posts(Game& g, int k) {
    const double y = k % 2 == 0 ? 440 : 200;
    const double over = 680 - 10 * k;
    const auto post = [&](double x) {
        spawn_bone1(g, {.x = x, .y = y, .color = orange_or_cyan(g), .shrink_frame = over, .target_length = 8,
                        .mode = 3});
    };
    post(320 - 30 * k);
    if (k > 0) post(320 + 30 * k);
}

// The pairs of blasters that start already at their final rotations; all the
// others start half a turn away and turn about as they glide in.
bool starts_turned(int t) {
    const bool on_the_beat = t >= 725 && t <= 925 && (t - 725) % 20 == 0 && t != 785;
    return on_the_beat || t == 975 || t == 1065;
}

// A pair of blasters on the box's middle line, one from each side edge, whose
// beams run through the box along y 320.
void blasters_across(Game& g, int t) {
    const bool turned = starts_turned(t);
    spawn_gb11(g, {.x = 0, .y = 320, .rotation = turned ? 270.0 : 90.0, .to_x = 100, .to_y = 320, .to_rotation = 270});
    spawn_gb11(g, {.x = 640, .y = 320, .rotation = turned ? 90.0 : 270.0, .to_x = 540, .to_y = 320, .to_rotation = 90});
}

}  // namespace

void huihe5(Game& g, BattleClocks& b) {
    static constexpr Speech kSpeech{
        .first = {.face = 1, .text = "* ......."},
        .voice = {.text_spd = 4, .blip = 5}};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        free_heart(g);
    });
    // The height stays at the player turn's 128.
    t.at(20, [&] {
        g.global.f_w = 200;
        show_heart(g);
    });

    // The fence, then two walls closing it from above and below.
    t.every(10, 50, 90, [&] { fence_posts(g, (t.clock() - 50) / 10); });
    t.at(110, [&] {
        spawn_bone_wall(g, {.x = 320, .y = 200, .rotation = 180, .to_x = 320, .to_y = 250, .rise = 10, .hold = 610,
                            .step = 5, .withdraw = 7});
        spawn_bone_wall(g, {.x = 320, .y = 440, .rotation = 0, .to_x = 320, .to_y = 390, .rise = 10, .hold = 610,
                            .step = 5, .withdraw = 7});
    });
    // Spear pairs at one height from both sides, alternating 300 and 340.
    t.every(30, 130, 640, [&] {
        const double y = (t.clock() - 130) % 60 == 0 ? 300 : 340;
        spawn_jt(g, {.x = 0, .y = y, .to_x = 150, .to_y = y, .charge_bonus = 3, .depth = kDepthHazardBelow});
        spawn_jt(g, {.x = 640, .y = y, .to_x = 590, .to_y = y, .charge_bonus = 3, .depth = kDepthHazardBelow});
    });

    // Beams across the middle, and tall bones crossing the box leftward.
    const auto blaster_pair = [&] { blasters_across(g, t.clock()); };
    t.every(10, 705, 925, blaster_pair);
    t.at({945, 975, 1015, 1065}, blaster_pair);
    const auto tall_bone = [&] {
        spawn_bone(g, {.x = 540, .y = 320, .length = 10, .speed = 5, .direction = 180, .color = orange_or_cyan(g)});
    };
    t.every(20, 725, 925, tall_bone);
    t.at({975, 1065}, tall_bone);

    // The floor: the blue heart hops over walls rising through it.
    t.at(1140, [&] { slam(g, Slam::Down); });
    t.every(30, 1150, 1390, [&] {
        spawn_bone_wall(g, {.x = 320, .y = 450, .rotation = 0, .to_x = 320, .to_y = 390, .rise = 10, .hold = 10,
                            .step = 5, .withdraw = 7});
    });

    t.at(1400, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
