// The common form of an enemy turn.
#include "turns/form.h"

#include "boss/vass.h"
#include "commands/text.h"
#include "core/kuang.h"
#include "heart/soul.h"

namespace vl {

void say(Game& g, const Line& line, const Voice& voice) {
    g.global.s_act = line.face;
    spawn_text_talk(g, {.x = 430,
                        .y = 70,
                        .text_spd = voice.text_spd,
                        .c_color = colors::black,
                        .fnt = 5,
                        .sound = "voice_boss",
                        .b = voice.blip,
                        .text = line.text});
}

// Runs once per frame and returns true only on frames of the attack. b.a counts the frames of the
// wait before a line and must be back at 0 after each dismissal, which also raises text_next. With
// two lines, the first comes at count 30, the second at count 20 after the first is dismissed, and
// the attack starts once text_next is 2.
bool enemy_turn(Game& g, BattleClocks& b, const Speech& speech, bool set_box_depth, double box_depth) {
    Global& gl = g.global;
    ++b.a;
    if (gl.text_next == 0 && b.a == 30) {
        g.create<TK>(390, 50, -10);
        say(g, speech.first, speech.voice);
    }
    if (speech.lines() == 2 && gl.text_next == 1 && b.a == 20) say(g, speech.second, speech.voice);

    if (gl.text_next != speech.lines()) return false;
    if (set_box_depth)
        if (Kuang* box = g.find<Kuang>()) box->depth = box_depth;
    // From here on each attack frame sets the face and depth again, and the clock is raised before
    // returning, so the caller's first attack frame sees timer 1.
    gl.s_act = 11;
    g.remove_all<TK>();
    ++b.timer;
    return true;
}

void place_heart(Game& g, double x) {
    if (Soul* soul = g.find<Soul>()) soul->x = x;
}

void place_heart(Game& g, double x, double y) {
    if (Soul* soul = g.find<Soul>()) {
        soul->x = x;
        soul->y = y;
    }
}

void set_box(Game& g, double w, double h) {
    g.global.f_w = w;
    g.global.f_h = h;
}

void show_heart(Game& g) { g.global.p_alp = 1; }

void teardown(Game& g, BattleClocks& b, int next_huihe, BossHome boss) {
    Global& gl = g.global;
    gl.select = kNoButton;
    gl.button = kFightButton;
    gl.player = kPlayerOnBar;
    gl.huihe = next_huihe;
    gl.battle = kMenuSide;
    gl.energy = 2;
    b.a = 0;
    b.timer = 0;
    gl.fight_1 = 0;
    // Without this the next turn would take its lines as already dismissed and go straight into
    // its attack.
    gl.text_next = 0;
    gl.p_col = colors::red;
    gl.soul = kSoulNone;
    gl.s_act = 4;
    gl.s_move = kDodgeIdle;
    gl.s_body = 0;
    gl.s_head = kGestureNone;
    if (Kuang* box = g.find<Kuang>()) box->depth = 0;
    gl.f_x = 320;
    gl.f_y = 320;
    gl.f_w = 575;
    gl.f_h = 128;
    if (boss == BossHome::Reset)
        if (Vass* vass = g.find<Vass>()) {
            vass->x_2 = 320;
            vass->x_1 = 318;
        }
}

}  // namespace vl
