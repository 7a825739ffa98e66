// jt - a spear: it darts in to a set point while turning to face the heart,
// backs off, then charges along its last aim, leaving a trail.
#include "hazards/jt.h"

#include "core/damage.h"
#include "runtime/numeric.h"

namespace vl {

void Jt::create(Game& g) {
    image = &g.assets().image("jt");
    speed = 0;
    xscale = 1.5;
    yscale = 1.5;
    alpha = 1;
}

void Jt::step(Game& g) {
    // Approach: face where the heart stood at the start of the frame and halve
    // the distance to the set point. From the frame of arrival the aim is
    // frozen; back-off and charge both run along it.
    if (a == 0) {
        rotation = point_direction(x, y, g.global.p_x, g.global.p_y);
        if (approx_ne(x, g_x) || approx_ne(y, g_y)) {
            x = 0.5 * x + 0.5 * g_x;
            y = 0.5 * y + 0.5 * g_y;
        } else {
            a = 1;
        }
    }
    if (a == 1) {
        if (timer < 15) {
            speed = 3.5;
            direction = rotation - 180;
        } else {
            a = 2;
            timer = 0;
        }
        ++timer;
    }
    if (a == 2) {
        if (++ti == 1) g.play_sound("biu", 0);
        if (++titi == 2) {
            titi = 0;
            spawn_jt111(g, {.x = x, .y = y, .depth = depth + 1, .rotation = rotation});
        }
        speed = spd + 10;
        direction = rotation - 360;
    }

    if (x > 900 || x < -500 || y > 700 || y < -500) g.remove(*this);
}

void Jt::contact(Game& g, Soul&) { take_spear_hit(g); }

void Jt::fields(FieldVisitor& v) const {
    v.field("g_x", g_x);
    v.field("g_y", g_y);
    v.field("spd", spd);
    v.field("a", a);
    v.field("timer", timer);
    v.field("ti", ti);
    v.field("titi", titi);
}

Jt& spawn_jt(Game& g, const JtParams& p) {
    Jt& j = g.create<Jt>(p.x, p.y, p.depth);
    j.x = p.x;
    j.y = p.y;
    j.g_x = p.to_x;
    j.g_y = p.to_y;
    j.spd = p.charge_bonus;
    j.depth = p.depth;
    return j;
}

}  // namespace vl
