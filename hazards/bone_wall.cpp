// bone_wall - a large bone that rises from outside the box to a target point,
// holds and withdraws, or simply drifts in a straight line.
#include "hazards/bone_wall.h"

#include <cmath>

#include "core/damage.h"
#include "runtime/collision.h"
#include "runtime/numeric.h"

namespace vl {

void BoneWall::create(Game& g) {
    image = &g.assets().image("bone_wall");
    rotation = 90;
    xscale = 0.8;
    yscale = 0.8;
    alpha = 1;
    speed = 0;
}

void BoneWall::step(Game& g) {
    ++timer;
    ++col_t;

    if (md == 0) {
        // Rise. The two tests per axis run one after the other: from the
        // larger side a step past the target is undone in the same frame,
        // from the smaller side the wall steps back and forth to one point,
        // so either way it rests on the target's larger side.
        if (timer <= up_timer) {
            if (approx_ne(std::round(x), get_x)) {
                if (approx_gt(x, get_x)) x -= spd;
                if (approx_lt(x, get_x)) x += spd;
            }
            if (approx_gt(y, get_y)) y -= spd;
            if (approx_lt(y, get_y)) y += spd;
        }
        if (timer > up_timer) {
            kuang = 1;
            a = 1;
        }

        // Hold, then withdraw toward rotation - 90.
        if (a == 1) {
            ++wait_t;
            speed = 0;
            if (wait_t > wait_time) {
                speed = down_spd;
                direction = rotation - 90;
            }
            if (x > 660 || x < -20 || y > 500 || y < -20) g.remove(*this);
        }

        // Warning marker: yellow for 9 frames, red for 11, a beep at each change.
        if (kuang == 0) {
            if (col_t == 1) {
                g.play_sound("bone_kuang", 2);
                col = colors::yellow;
            }
            if (col_t == 10) {
                g.play_sound("bone_kuang", 2);
                col = colors::red;
            }
            if (col_t == 20) col_t = 0;
        }

        // Entry sound. Every wall counts the frames in which some other wall
        // overlaps the box's target rectangle and sounds on the second, so a
        // lone wall never sounds and each wall sounds at most once.
        const Rect target{g.global.f_x - g.global.f_w / 2, g.global.f_y - g.global.f_h / 2,
                          g.global.f_x + g.global.f_w / 2, g.global.f_y + g.global.f_h / 2};
        int inside = 0;
        g.each<BoneWall>([&](const BoneWall& w) { inside += rects_overlap(bounding_box(w), target) ? 1 : 0; });
        g.each<BoneWall>([&](BoneWall& w) {
            const int others_inside = inside - (rects_overlap(bounding_box(w), target) ? 1 : 0);
            if (others_inside > 0 && ++w.audio == 2) g.play_sound("bone_wall", 1);
        });
    }

    if (x > 900 || x < -500 || y > 700 || y < -500) g.remove(*this);
}

void BoneWall::contact(Game& g, Soul&) { take_hit(g); }

void BoneWall::draw(const Game& g, Canvas& c) const {
    c.set_masked_blend(true);
    c.draw_image(*image, 0, x, y, xscale, yscale, rotation, c_color, 1);
    if (kuang == 0) c.draw_image(g.assets().image("Sprite24"), 0, get_x, get_y, xscale, yscale, rotation, col, 1);
    c.set_masked_blend(false);
}

void BoneWall::fields(FieldVisitor& v) const {
    v.field("md", md);
    v.field("get_x", get_x);
    v.field("get_y", get_y);
    v.field("up_timer", up_timer);
    v.field("wait_time", wait_time);
    v.field("spd", spd);
    v.field("down_spd", down_spd);
    v.field("kuang", kuang);
    v.field("c_color", c_color);
    v.field("timer", timer);
    v.field("wait_t", wait_t);
    v.field("a", a);
    v.field("col", col);
    v.field("col_t", col_t);
    v.field("audio", audio);
}

BoneWall& spawn_bone_wall(Game& g, const BoneWallParams& p) {
    BoneWall& w = g.create<BoneWall>(p.x, p.y, p.depth);
    w.x = p.x;
    w.y = p.y;
    w.xscale = p.width;
    w.yscale = p.length;
    w.rotation = p.rotation;
    w.c_color = p.color;
    w.get_x = p.to_x;
    w.get_y = p.to_y;
    w.up_timer = p.rise;
    w.wait_time = p.hold;
    w.spd = p.step;
    w.down_spd = p.withdraw;
    w.depth = p.depth;
    w.kuang = p.warning ? 0 : 1;
    return w;
}

BoneWall& spawn_bone_w(Game& g, const BoneWParams& p) {
    BoneWall& w = g.create<BoneWall>(p.x, p.y, p.depth);
    w.kuang = 1;
    w.md = 1;
    w.x = p.x;
    w.y = p.y;
    w.yscale = p.length;
    w.xscale = p.width;
    w.alpha = p.alpha;
    w.rotation = p.rotation;
    w.speed = p.speed;
    w.direction = p.direction;
    w.depth = p.depth;
    return w;
}

}  // namespace vl
