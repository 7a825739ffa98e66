// vass - the boss figure: its turn-advance latch, sway, dodge and gestures.
#include "boss/vass.h"

#include <array>
#include <cmath>

#include "boss/s.h"
#include "runtime/maths.h"
#include "runtime/numeric.h"

namespace vl {

namespace {

constexpr double kScale = 0.7;
constexpr int kSoundPriority = 0;

// One moment of a gesture: on frame n set the face and body frames that are
// given (-1 leaves one alone) and maybe play the swing sound.
struct GestureKey {
    int n;
    int face;
    int body;
    bool swing;
};

// Gesture 1, arms raised: 22 frames, no movement.
constexpr std::array kRaise{
    GestureKey{1, -1, 4, false},  GestureKey{2, 8, -1, true},   GestureKey{7, 7, -1, false},
    GestureKey{10, -1, 5, false}, GestureKey{11, 8, -1, false}, GestureKey{15, 7, -1, false},
};
// Gesture 2, sideways sweep: 20 frames, lunging to the right.
constexpr std::array kSweep{
    GestureKey{1, -1, 2, true},   GestureKey{2, 8, -1, false},  GestureKey{6, 7, -1, false},
    GestureKey{10, 8, 3, false},  GestureKey{14, 7, -1, false}, GestureKey{18, 8, -1, false},
};
// Gesture 3, arms brought down: 20 frames, dipping.
constexpr std::array kDip{
    GestureKey{1, 7, 6, true},    GestureKey{2, 8, -1, false},  GestureKey{6, 7, -1, false},
    GestureKey{10, 8, -1, false}, GestureKey{14, 7, -1, false}, GestureKey{18, -1, 7, false},
};

template <std::size_t N>
void play_keys(Game& g, const std::array<GestureKey, N>& keys, int n) {
    for (const GestureKey& k : keys) {
        if (k.n != n) continue;
        if (k.face >= 0) g.global.s_act = k.face;
        if (k.body >= 0) g.global.s_body = k.body;
        if (k.swing) g.play_sound("huishou", kSoundPriority);
    }
}

}  // namespace

void Vass::create(Game&) {
    x = x_2;
    y = let_y;
}

void Vass::step(Game& g) {
    Global& gl = g.global;

    // The turn advances once per dodge: `a` is held at 0 while the dodge runs.
    if (gl.s_move == kDodgeDone) {
        ++a;
        if (a == 1) {
            gl.s_body = 0;
            ++gl.huihe;
        }
    }

    // The sway sets the pose afresh every frame (not in the intro), so the
    // gestures below are offsets from it and never build up.
    ++ti;
    if (gl.huihe > kIntroTurn) {
        x = x_2 + 2 * vl::cos(0.1 * (ti - 0.1)) - 2;
        body_y = y_1 + 2 * vl::sin(0.2 * (ti - 0.1));
        hand_y = y_2 + 2 * vl::sin(0.2 * (ti - 0.1));
    }

    // The dodge moves x_2 after the sway has read it, so body and face follow
    // the legs one frame late while the boss slides.
    if (gl.s_move == kDodging) {
        a = 0;
        if (++b == 2) {
            g.create<S>(xprevious, let_y, 2);
            b = 0;
        }
        gl.s_act = 6;
        if (move == 0) {
            gl.s_body = 1;
            x_1 -= 10;
            x_2 -= 10;
        }
        if (approx_lt(x_2, 190)) move = 1;
        if (move == 1) {
            ++ad;
            if (ad >= 40) {
                gl.s_body = 0;
                if (approx_lt(x_2, 320)) {
                    x_1 += 8;
                    x_2 += 8;
                } else {
                    ad = 0;
                    move = 0;
                    gl.s_move = kDodgeDone;
                }
            }
        }
    }

    if (gl.s_head >= kGestureArmsUp && gl.s_head <= kGestureArmsDown) {
        const int n = ++head;
        int last = 20;
        switch (gl.s_head) {
            case kGestureArmsUp:
                play_keys(g, kRaise, n);
                last = 22;
                break;
            case kGestureSweep:
                play_keys(g, kSweep, n);
                x = (n <= 9 ? 167.5 : 160) + x / 2;  // halfway toward 335, then toward 320
                break;
            case kGestureArmsDown:
                play_keys(g, kDip, n);
                if (n <= 10) {  // halfway toward 139/100, then toward 129/90
                    body_y = 69.5 + body_y / 2;
                    hand_y = 50 + hand_y / 2;
                } else {
                    body_y = 64.5 + body_y / 2;
                    hand_y = 45 + hand_y / 2;
                }
                break;
        }
        if (n >= last) {
            gl.s_act = 1;
            gl.s_body = 0;
            gl.s_head = kGestureNone;
            head = 0;
        }
    } else {
        // A request withdrawn mid-gesture (a turn's teardown) must not leave
        // the count running into the next gesture, which would then never
        // reach its last frame.
        head = 0;
    }
}

void Vass::draw(const Game& g, Canvas& c) const {
    draw_figure(g, c, x_1, let_y, x, body_y, hand_y, colors::white, g.global.s_a);
}

void draw_figure(const Game& g, Canvas& c, double legs_x, double legs_y, double x, double body_y, double face_y,
                 Rgb tint, double alpha) {
    const Assets& art = g.assets();
    c.draw_image(art.image("s_let"), 0, legs_x, legs_y, kScale, kScale, 0, tint, alpha);
    c.draw_image(art.image("s_body"), g.global.s_body, x, body_y, kScale, kScale, 0, tint, alpha);
    c.draw_image(art.image("s_face"), g.global.s_act, x, face_y, kScale, kScale, 0, tint, alpha);
}

void Vass::fields(FieldVisitor& v) const {
    v.field("x_1", x_1);
    v.field("x_2", x_2);
    v.field("let_y", let_y);
    v.field("y_1", y_1);
    v.field("y_2", y_2);
    v.field("body_y", body_y);
    v.field("hand_y", hand_y);
    v.field("ti", ti);
    v.field("move", move);
    v.field("ad", ad);
    v.field("b", b);
    v.field("a", a);
    v.field("head", head);
}

}  // namespace vl
