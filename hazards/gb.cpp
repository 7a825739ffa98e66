// gb - a blaster: it glides in to a target point while turning, opens, fires
// one beam and recoils off the screen, faster every frame.
#include "hazards/gb.h"

#include "heart/soul.h"
#include "runtime/numeric.h"

namespace vl {

void Gb::create(Game& g) {
    image = &g.assets().image("gb");
    xscale = 2;
    yscale = 2;
    rotation = g_agl + 180;
    anim_speed = 0;  // the jaw stays shut while gliding
    alpha = 1;
    g.play_sound("gb_start", 10);
}

void Gb::step(Game& g) {
    if (b == 1) {
        // Open at speed 4 (frame 2 fires), then loop over frames 3 to 5 at
        // speed 2, recoiling along rotation + 90 a little faster each frame.
        if (approx_ge(frame, 3)) {
            loop = 1;
            anim_speed = 2;
            speed += 0.7;
            direction = rotation + 90;
        } else {
            anim_speed = 4;
        }
        if (approx_eq(frame, 2))
            spawn_light(g, {.x = x,
                            .y = y,
                            .width = xscale,
                            .length = yscale,
                            .rotation = rotation + 180,
                            .depth = depth + 1,
                            .direction = rotation + 90});
        if (loop == 1 && approx_eq(frame, 5)) frame = 3;
    } else {
        y = 0.9 * y + 0.1 * g_y;
        x = 0.9 * x + 0.1 * g_x;
        // One-sided on purpose: a blaster that starts beyond its target on an
        // axis (or with a larger rotation) meets that part at once. The
        // rotation is last frame's; the easing comes after.
        if (approx_ge(rotation, g_agl - 1) && approx_ge(x, g_x - 1) && approx_ge(y, g_y - 1)) b = 1;
    }

    if (ang == 0) {
        if (approx_ne(rotation, g_agl)) rotation = 0.9 * rotation + 0.1 * g_agl;
    } else {
        ++ang_t;
        // Aim once, so that the beam's line runs through the heart. The
        // rotation stays unreduced (90 to 450): the arrival test compares it
        // with g_agl - 1 = 179, so a heart to the right of or above the target
        // point leaves the blaster hovering without firing.
        if (ang_t == 1) {
            if (const Soul* soul = g.find<Soul>()) rotation = point_direction(g_x, g_y, soul->x, soul->y) + 90;
        }
    }

    if (x > 900 || x < -500 || y > 700 || y < -500) g.remove(*this);
}

void Gb::fields(FieldVisitor& v) const {
    v.field("g_x", g_x);
    v.field("g_y", g_y);
    v.field("g_agl", g_agl);
    v.field("b", b);
    v.field("loop", loop);
    v.field("ang", ang);
    v.field("ang_t", ang_t);
}

Gb& spawn_gb11(Game& g, const GbParams& p) {
    Gb& b = g.create<Gb>(p.x, p.y, kDepthHazardBelow);
    b.x = p.x;
    b.y = p.y;
    b.xscale = p.width;
    b.yscale = p.length;
    b.rotation = p.rotation;
    b.g_x = p.to_x;
    b.g_y = p.to_y;
    b.g_agl = p.to_rotation;
    return b;
}

Gb& spawn_gb(Game& g, const GbParams& p) { return spawn_gb11(g, p); }

Gb& spawn_gb111(Game& g, const Gb111Params& p) {
    Gb& b = g.create<Gb>(p.x, p.y, kDepthHazardBelow);
    b.ang = 1;
    b.x = p.x;
    b.y = p.y;
    b.xscale = p.width;
    b.yscale = p.length;
    b.g_x = p.to_x;
    b.g_y = p.to_y;
    return b;
}

}  // namespace vl
