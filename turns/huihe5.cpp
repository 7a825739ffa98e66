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
    const auto post = [&](double x) { spawn_bone1(g, x, y, 1, 1, 0, orange_or_cyan(g), -111, over, 8, 3); };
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
    spawn_gb11(g, 0, 320, 1, 1, turned ? 270 : 90, 100, 320, 270);
    spawn_gb11(g, 640, 320, 1, 1, turned ? 90 : 270, 540, 320, 90);
}

}  // namespace

void huihe5(Game& g, Battle& b) {
    static constexpr Speech kSpeech{{1, "* ......."}, {}, 1, 4, 5};
    if (!enemy_turn(g, b, kSpeech)) return;
    const Timeline t{b.timer};

    t.at(10, [&] {
        place_heart(g, 320);
        g.global.soul = 1;
    });
    // The height stays at the player turn's 128.
    t.at(20, [&] {
        g.global.f_w = 200;
        show_heart(g);
    });

    // The fence, then two walls closing it from above and below.
    t.every(10, 50, 90, [&] { fence_posts(g, (t.clock() - 50) / 10); });
    t.at(110, [&] {
        spawn_bone_wall(g, 320, 200, 1, 1, 180, colors::white, 320, 250, 10, 610, 5, 7, -111, 1);
        spawn_bone_wall(g, 320, 440, 1, 1, 0, colors::white, 320, 390, 10, 610, 5, 7, -111, 1);
    });
    // Spear pairs at one height from both sides, alternating 300 and 340.
    t.every(30, 130, 640, [&] {
        const double y = (t.clock() - 130) % 60 == 0 ? 300 : 340;
        spawn_jt(g, 0, y, 150, y, 3, -222);
        spawn_jt(g, 640, y, 590, y, 3, -222);
    });

    // Beams across the middle, and tall bones crossing the box leftward.
    const auto blaster_pair = [&] { blasters_across(g, t.clock()); };
    t.every(10, 705, 925, blaster_pair);
    t.at({945, 975, 1015, 1065}, blaster_pair);
    const auto tall_bone = [&] { spawn_bone(g, 540, 320, 10, 1, 1, 0, 5, 180, orange_or_cyan(g), -111); };
    t.every(20, 725, 925, tall_bone);
    t.at({975, 1065}, tall_bone);

    // The floor: the blue heart hops over walls rising through it.
    t.at(1140, [&] { slam(g, Slam::Down); });
    t.every(30, 1150, 1390, [&] {
        spawn_bone_wall(g, 320, 450, 1, 1, 0, colors::white, 320, 390, 10, 10, 5, 7, -111, 1);
    });

    t.at(1400, [&] { end_turn(g, b, BossHome::Reset); });
}

}  // namespace vl
