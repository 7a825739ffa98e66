// soul - the player's heart: menu cursor, free mover and gravity modes.
#include "heart/soul.h"

#include "heart/soul_blue.h"
#include "heart/soul_di.h"
#include "runtime/collision.h"
#include "runtime/numeric.h"

namespace vl {

namespace {

struct Point {
    double x, y;
};

struct Edges {
    double l, r, t, b;
};

Edges target_edges(const Global& gl) {
    return {gl.f_x - gl.f_w / 2, gl.f_x + gl.f_w / 2, gl.f_y - gl.f_h / 2, gl.f_y + gl.f_h / 2};
}

struct Segment {
    double x1, y1, x2, y2;
};

// The four gravity modes are one design turned to the four sides of the box.
struct GravityMode {
    double fall_dir;      // gravity direction, also the slam direction
    double rotation;
    Key rise_key;
    double rise_dir;
    bool walk_horizontal; // left/right walk, else up/down
    Segment (*floor_line)(const Edges&);
    int gesture;          // global.s_head value that slams this mode; 0 = none
    int shake_at;         // contact count on which a slam shakes the screen
    bool ring;            // the slam rings and counts its frames in `a`
    bool rise_clears_c;   // a rise restarts the slam's contact count
    bool light_slam;      // gravity 0.4 holds through the slam
    bool d_ends_jump;     // leaving the line during a slam forbids a rise
};

constexpr GravityMode kDown{.fall_dir = 270,
                            .rotation = 0,
                            .rise_key = Key::Up,
                            .rise_dir = 90,
                            .walk_horizontal = true,
                            .floor_line = [](const Edges& e) { return Segment{e.l, e.b - 8, e.r, e.b - 8}; },
                            .gesture = kGestureArmsDown,
                            .shake_at = 2,
                            .ring = true,
                            .rise_clears_c = true,
                            .light_slam = false,
                            .d_ends_jump = true};
constexpr GravityMode kUp{.fall_dir = 90,
                          .rotation = 180,
                          .rise_key = Key::Down,
                          .rise_dir = 270,
                          .walk_horizontal = true,
                          .floor_line = [](const Edges& e) { return Segment{e.l, e.t + 8, e.r, e.t + 8}; },
                          .gesture = kGestureArmsUp,
                          .shake_at = 2,
                          .ring = false,
                          .rise_clears_c = false,
                          .light_slam = true,
                          .d_ends_jump = true};
constexpr GravityMode kLeft{.fall_dir = 180,
                            .rotation = 270,
                            .rise_key = Key::Right,
                            .rise_dir = 0,
                            .walk_horizontal = false,
                            .floor_line = [](const Edges& e) { return Segment{e.l + 8, e.t + 8, e.l + 8, e.b - 8}; },
                            .gesture = kGestureNone,
                            .shake_at = 0,
                            .ring = false,
                            .rise_clears_c = false,
                            .light_slam = false,
                            .d_ends_jump = false};
// Its floor line is slanted, from the top right corner to 8 pixels inside
// the bottom right one.
constexpr GravityMode kRight{.fall_dir = 0,
                             .rotation = 90,
                             .rise_key = Key::Left,
                             .rise_dir = 180,
                             .walk_horizontal = false,
                             .floor_line = [](const Edges& e) { return Segment{e.r, e.t, e.r - 8, e.b}; },
                             .gesture = kGestureSweep,
                             .shake_at = 1,
                             .ring = false,
                             .rise_clears_c = false,
                             .light_slam = false,
                             .d_ends_jump = true};

}  // namespace

void Soul::create(Game& g) { image = &g.assets().image("soul"); }

void Soul::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (gl.battle == kMenuSide) {
        menu_step(g);
    } else if (gl.battle == kBattleSide) {
        gl.p_x = x;
        gl.p_y = y;
        switch (gl.soul) {
            case kSoulFree: free_step(in); break;
            case kSoulDown: gravity_step(g, kSoulDown); break;
            case kSoulUp: gravity_step(g, kSoulUp); break;
            case kSoulLeft: gravity_step(g, kSoulLeft); break;
            case kSoulRight: gravity_step(g, kSoulRight); break;
            default: break;
        }
        // Read after the mode, so a change of X shows from the next frame.
        speed_p = in.held(Key::X) ? 2 : 3;
    }

    if (gl.soul == kSoulFall) {
        rotation = 0;
        gravity = 0;
        y += 4;
        if (in.held(Key::Left)) x -= speed_p;
        if (in.held(Key::Right)) x += speed_p;
    }

    if (gl.soul == kSoulNone || gl.soul == kSoulFree) {
        c = 0;
        gl.p_col = colors::red;
    }
}

void Soul::menu_step(Game& g) {
    Global& gl = g.global;
    if (gl.player == kPlayerOnBar) {
        auto aim = [&](double tx, double ty, double rot) {
            gl.p_x = tx;
            gl.p_y = ty;
            rotation = rot;
        };
        if (gl.select == kNoButton) {
            static constexpr Point kButtons[] = {{45, 453}, {207, 453}, {367, 453}, {525, 453}};
            if (gl.button >= kFightButton && gl.button <= kMercyButton) aim(kButtons[gl.button - 1].x, kButtons[gl.button - 1].y, 0);
        } else if (gl.select == kFightButton && gl.button == kFightButton) {
            aim(50, 290, 0);
        } else if (gl.select == kActButton && gl.button == kActButton) {
            if (gl.act_select == 1) aim(50, 290, 0);
            else if (gl.act_select == 2) aim(400, 290, 0);
            else if (gl.act_select == 3) aim(50, 330, 0);
        }
        x += (gl.p_x - x) * 0.5;
        y += (gl.p_y - y) * 0.5;
        // These two targets are taken after the glide, so the heart sets off
        // toward them a frame later than toward the others.
        if (gl.select == kMercyButton && gl.button == kMercyButton) aim(50, 290, 0);
        else if (gl.select == kItemButton && gl.button == kItemButton) aim(70, 320, 90);
    }
    gl.soul = kSoulNone;
    speed = 0;
    gravity = 0;
}

void Soul::free_step(const Input& in) {
    rotation = 0;
    speed = 0;
    gravity = 0;
    if (in.held(Key::Left)) x -= speed_p;
    if (in.held(Key::Right)) x += speed_p;
    if (in.held(Key::Up)) y -= speed_p;
    if (in.held(Key::Down)) y += speed_p;
}

void Soul::gravity_step(Game& g, int mode) {
    Global& gl = g.global;
    const Input& in = g.input;
    const GravityMode& m = mode == kSoulDown ? kDown : mode == kSoulUp ? kUp : mode == kSoulLeft ? kLeft : kRight;

    // 1. Slam.
    if (m.gesture == kGestureNone) {
        gravity = 0.4;
    } else if (gl.s_head == m.gesture) {
        d = 1;
        if (m.ring) {
            ++a;
            if (a == 1) g.create<SoulDi>(x, y, depth - 1);
        }
        if (c == m.shake_at) g.create<SoulBlue>(x, y, depth);
        if (c < 2) {
            speed = 25;
            direction = m.fall_dir;
            gravity = 0.9;
        }
    } else {
        d = 0;
        a = 0;
        c = 0;
        gravity = 0.4;
    }
    if (m.light_slam) gravity = 0.4;

    // 2. Orientation.
    rotation = m.rotation;
    gl.p_col = colors::blue;
    gravity_direction = m.fall_dir;

    // 3. Rise.
    if (jump == 1 && in.held(m.rise_key)) {
        if (m.rise_clears_c) c = 0;
        if (act == 0) {
            if (approx_le(spd, 0)) {
                act = 1;
                speed = 0;
            }
            if (approx_gt(spd, 0)) {
                spd -= 0.12;
                speed = spd;
            }
            direction = m.rise_dir;
        }
    }

    // 4. Floor line, tested from where last frame's clamp left the heart.
    const Segment line = m.floor_line(target_edges(gl));
    const bool on_line = segment_touches(*this, line.x1, line.y1, line.x2, line.y2);
    if (on_line) {
        jump = 1;
        ++c;
        act = 0;
        spd = 4.5;
    } else {
        if (m.d_ends_jump && d == 1) jump = 0;
        if (in.released(m.rise_key)) {
            jump = 0;
            act = 1;
            spd = 0;
        }
    }

    // 5. Walk.
    if (m.walk_horizontal) {
        if (in.held(Key::Left)) x -= speed_p;
        if (in.held(Key::Right)) x += speed_p;
    } else {
        if (in.held(Key::Up)) y -= speed_p;
        if (in.held(Key::Down)) y += speed_p;
    }
}

void Soul::end_step(Game& g) {
    if (g.global.battle != kBattleSide) return;
    const Edges e = target_edges(g.global);
    const double fx = x, fy = y;
    x = clamp(x, e.l + 7, e.r - 7);
    y = clamp(y, e.t + 7, e.b - 7);

    // Landing: when the clamp stops a gravity heart at the side it falls
    // toward, its speed into that side ends too. Otherwise a resting heart
    // would keep gaining 0.4 a frame, and the contact phase, which sees it
    // before this clamp, would find it ever further outside the box: floor
    // bones drawn right over it would miss. It still sinks by its gravity on
    // every frame before the clamp, so for the hazards it keeps counting as
    // moving.
    const int mode = g.global.soul;
    if (mode < kSoulDown || mode > kSoulRight || speed == 0) return;
    const double hs = lengthdir_x(speed, direction), vs = lengthdir_y(speed, direction);
    const bool landed = (mode == kSoulDown && fy > y && vs > 0) || (mode == kSoulUp && fy < y && vs < 0) ||
                        (mode == kSoulLeft && fx < x && hs < 0) || (mode == kSoulRight && fx > x && hs > 0);
    if (landed) speed = 0;
}

void Soul::draw(const Game& g, Canvas& cv) const {
    cv.draw_image(*image, 0, x, y, 1, 1, rotation, g.global.p_col, g.global.p_alp);
}

void Soul::fields(FieldVisitor& v) const {
    v.field("speed_p", speed_p);
    v.field("jump", jump);
    v.field("act", act);
    v.field("spd", spd);
    v.field("c", c);
    v.field("d", d);
    v.field("a", a);
}

}  // namespace vl
