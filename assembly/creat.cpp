// creat - battle setup and turn flow.
#include "assembly/creat.h"

#include <utility>

#include "assembly/battle.h"
#include "boss/vass.h"
#include "commands/act.h"
#include "commands/fight.h"
#include "commands/item.h"
#include "commands/mecry.h"
#include "commands/text.h"
#include "core/data.h"
#include "core/kuang.h"
#include "heart/soul.h"
#include "runtime/numeric.h"

namespace vl {

namespace {

// Sets the record to its starting values, keeping what the battle's entities
// set at their own creation: the box target and radii, and the menu lists and
// selections. `die` belongs to the game-over screen.
void reset_record(Global& gl) {
    Global fresh;
    fresh.f_x = gl.f_x;
    fresh.f_y = gl.f_y;
    fresh.f_w = gl.f_w;
    fresh.f_h = gl.f_h;
    fresh.xrad = gl.xrad;
    fresh.yrad = gl.yrad;
    fresh.fig_select = gl.fig_select;
    fresh.fight = std::move(gl.fight);
    fresh.act = std::move(gl.act);
    fresh.act_select = gl.act_select;
    fresh.item = std::move(gl.item);
    fresh.item_select = gl.item_select;
    fresh.item_page = gl.item_page;
    fresh.mec = std::move(gl.mec);
    fresh.mec_select = gl.mec_select;
    fresh.die = gl.die;
    gl = std::move(fresh);
}

}  // namespace

const char* flavour_text(int huihe) {
    switch (huihe) {
        case player_huihe(1): return "* The roar of the machine makes you\nirritated it reminds you of those\ndisgusting days";
        case player_huihe(2): return "* The former puppet stood in front of you\nwithout saying anythingthen attacked\nyou，";
        case player_huihe(3): return "* (try to regain control\ncurrent progress: query)";
        case player_huihe(5): return "* (query, can reconnect)\u200B\u200B";
        case player_huihe(6): return "* You may be going through such a bad time.";
        case player_huihe(7): return "* (connecting...)\u200B";
        case player_huihe(8): return "* ......\u200B";
        default: return nullptr;  // the intro, the enemy turns, player turn 4
    }
}

void Creat::create(Game& g) {
    if (g.room() == "fight1") {
        // Creation order is step order for the whole battle.
        g.create<Data>(0, 0, 1);
        g.create<Kuang>(320, 320, -2);
        g.create<Vass>(0, 0, 1);
        g.create<Act>(0, 0, 0);
        g.create<Fight>(0, 0, 0);
        g.create<Item>(0, 0, 0);
        g.create<Mecry>(0, 0, 0);
        g.create<Soul>(0, 480, -20);
        g.create<Battle>(0, 0, 0);
    }
    // Every entry into the battle starts the record afresh, after a game
    // over too; the lists the buttons just made are the new ones.
    reset_record(g.global);
}

void Creat::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    // 1. Death test, on KR as last frame's clamp left it.
    if (approx_le(gl.kr, 0)) g.goto_room("gameover");

    // 2-3. The highlight on the bar, wrapping at both ends.
    if (gl.player == kPlayerOnBar && gl.select == kNoButton) {
        if (in.pressed(Key::Left)) {
            g.play_sound("di", 0);
            gl.button -= 1;
        }
        if (in.pressed(Key::Right)) {
            g.play_sound("di", 0);
            gl.button += 1;
        }
        if (gl.button > kMercyButton) gl.button = kFightButton;
        if (gl.button < kFightButton) gl.button = kMercyButton;
    }

    // 4. Debounce. The count is not cleared when another handler clears
    //    global.wait first, so the next debounce ends sooner.
    if (gl.wait == 1) ++wait_time;
    if (wait_time >= 3) {
        gl.wait = 0;
        wait_time = 0;
    }

    // 5. KR drains toward HP, a point every 20 frames above it; the count
    //    carries over from one drain to the next.
    if (approx_gt(gl.kr, gl.HP)) {
        gl.color = colors::magenta;
        if (++kr == 20) {
            gl.kr -= 1;
            kr = 0;
        }
    } else {
        gl.color = colors::white;
    }

    // 6. Hand-back of the bar; moving energy off 2 makes it act once.
    if (approx_eq(gl.energy, 2)) {
        gl.button = kFightButton;
        gl.player = kPlayerOnBar;
        gl.battle = kMenuSide;
        gl.energy += 0.1;
    }

    // 7. The enemy side begins while the slash plays.
    if (gl.fight_1 == 3) {
        gl.battle = kBattleSide;
        gl.player = kPlayerWaits;
        gl.select = kNoButton;
    }

    // 8. The turn's flavour line; the text box resets `a` when the bar is
    //    left, so it is typed afresh on every return.
    if (gl.battle == kMenuSide && gl.select == kNoButton && gl.player == kPlayerOnBar) {
        if (const char* line = flavour_text(gl.huihe)) {
            if (++a == 1)
                spawn_text(g, {.x = 80, .y = 285, .text_spd = 4, .fnt = 0, .sound = "voice_narration",
                               .b = gl.huihe == player_huihe(6) ? 9 : 6, .text = line});
        }
    }

    // 9. A debug run cannot be lost.
    if (g.debug()) {
        gl.HP = 120;
        gl.kr = 120;
    }
}

void Creat::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("wait_time", wait_time);
    v.field("kr", kr);
}

}  // namespace vl
