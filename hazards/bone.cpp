// bone - the basic hazard: a plain bone that travels in a straight line, or a
// growing bone that rises in place, holds and shrinks away.
#include "hazards/bone.h"

#include <array>

#include "core/damage.h"
#include "runtime/numeric.h"

namespace vl {
namespace {

// How each growing mode grows, shrinks and spins. Modes 1, 5 and 6 grow until
// the length meets the target (a target their 0.2 steps never meet is passed
// and they keep growing); modes 2, 3 and 4 grow while the length is at most
// the target, so they stop at the first step above it.
struct Growth {
    double grow;
    double shrink;
    double spin;
    bool until_equal;
};

constexpr std::array<Growth, 7> kGrowth{{
    {0, 0, 0, false},      // 0: plain, never grows
    {0.2, 0.2, 3.5, true},
    {0.4, 0.5, 0, false},
    {0.3, 0.3, 0, false},
    {0.3, 0.3, 0, false},  // 4: drawn without the box mask
    {0.2, 0.2, 2, true},
    {0.2, 0.2, 1, true},
}};

bool still_growing(const Growth& m, double length, double target) {
    return m.until_equal ? approx_ne(length, target) : approx_le(length, target);
}

}  // namespace

void Bone::create(Game& g) {
    image = &g.assets().image("bone");
    speed = 0;
    direction = 0;
    rotation = 0;
    alpha = 1;
    xscale = 1;
    yscale = 0;
}

void Bone::step(Game& g) {
    if (mods >= 1 && mods <= 6) {
        const Growth& m = kGrowth[static_cast<std::size_t>(mods)];
        ++timer;
        if (timer <= 1) yscale = 0;
        if (timer < over) {
            if (still_growing(m, yscale, i_y)) yscale += m.grow;
        } else {
            yscale -= m.shrink;
        }
        if (approx_lt(yscale, 0)) g.remove(*this);
        rotation += m.spin;
    }

    if (b_color == colors::white) hu = 1;
    else if (b_color == colors::orange) hu = 2;
    else if (b_color == colors::cyan) hu = 3;

    if (x > 900 || x < -500 || y > 700 || y < -500) g.remove(*this);
}

void Bone::contact(Game& g, Soul& soul) {
    // The heart's clamp into the box runs after contacts, so a heart pressed
    // against a side or resting on its floor counts as moving here.
    const bool still = approx_eq(soul.x, soul.xprevious) && approx_eq(soul.y, soul.yprevious);
    if (hu == 1 || (hu == 2 && still) || (hu == 3 && !still)) take_hit(g);
    if (x >= 900 || y >= 700 || x <= -300 || y <= -300) g.remove(*this);
}

void Bone::draw(const Game&, Canvas& c) const {
    // Mode 4 rises under the command bar, outside the box, so it skips the mask.
    if (mods == 4) {
        c.draw_image(*image, 0, x, y, xscale, yscale, rotation, b_color, 1);
        return;
    }
    c.set_masked_blend(true);
    c.draw_image(*image, 0, x, y, xscale, yscale, rotation, b_color, 1);
    c.set_masked_blend(false);
}

void Bone::fields(FieldVisitor& v) const {
    v.field("b_color", b_color);
    v.field("mods", mods);
    v.field("timer", timer);
    v.field("over", over);
    v.field("i_y", i_y);
    v.field("hu", hu);
}

Bone& spawn_bone(Game& g, const BoneParams& p) {
    Bone& b = g.create<Bone>(p.x, p.y, p.depth);
    b.mods = 0;
    b.x = p.x;
    b.y = p.y;
    b.yscale = p.length;
    b.xscale = p.width;
    b.alpha = p.alpha;
    b.rotation = p.rotation;
    b.speed = p.speed;
    b.direction = p.direction;
    b.b_color = p.color;
    b.depth = p.depth;
    return b;
}

Bone& spawn_bone1(Game& g, const Bone1Params& p) {
    Bone& b = g.create<Bone>(p.x, p.y, p.depth);
    b.i_y = p.target_length;
    b.mods = p.mode;
    b.x = p.x;
    b.y = p.y;
    b.xscale = p.width;
    b.alpha = p.alpha;
    b.rotation = p.rotation;
    b.b_color = p.color;
    b.depth = p.depth;
    b.over = p.shrink_frame;
    return b;
}

void bar_harassment(Game& g, int& ti) {
    if (g.global.huihe < player_huihe(5) || g.global.huihe >= enemy_huihe(7)) return;
    // A short rise and fall under a button, in mode 4 so that it shows on the
    // bar outside the box.
    auto rise_under = [&g](double x) {
        spawn_bone1(g, {.x = x, .y = 480, .depth = kDepthUnderBar, .shrink_frame = 10, .target_length = 6, .mode = 4});
    };
    ++ti;
    if (ti == 1) {
        rise_under(45);   // FIGHT
        rise_under(367);  // ITEM
    }
    if (ti == 30) {
        rise_under(207);  // ACT
        rise_under(525);  // MERCY
    }
    if (ti >= 60) ti = 0;
}

}  // namespace vl
