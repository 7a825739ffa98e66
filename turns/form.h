// The common form of an enemy turn: the boss's lines from the speech bubble,
// the attack phase's per-frame duties and clock, the setup moves of its
// first frames, and the teardown that hands the bar back.
#pragma once

#include <string_view>

#include "core/clocks.h"
#include "core/game.h"

namespace vl {

struct Line {
    int face;               // global.s_act while the line is spoken
    std::string_view text;
};

// How the boss types a line: frames per character, and frames between
// blips (0 silent).
struct Voice {
    int text_spd;
    int blip;
};

// How a turn speaks: one or two lines in one voice.
struct Speech {
    Line first;
    Line second = {.face = 0, .text = {}};  // none in a one-line turn
    Voice voice;

    int lines() const { return second.text.empty() ? 1 : 2; }
};

// One boss line at the speech position.
void say(Game& g, const Line& line, const Voice& voice);

// The turn's dialogue and the start of every attack frame. Counts the
// dialogue frame, brings the bubble and the lines up on their frames and,
// once all lines are dismissed, does the attack phase's duties (the box at
// `box_depth`, unless the turn keeps it where it is; face 11; no bubble) and
// advances the attack clock. Returns true on the frames of the attack phase.
bool enemy_turn(Game& g, BattleClocks& b, const Speech& speech, bool set_box_depth = true,
                double box_depth = -2);

// Setup moves of a turn's first attack frames.
void place_heart(Game& g, double x);
void place_heart(Game& g, double x, double y);
void set_box(Game& g, double w, double h);
void show_heart(Game& g);

enum class BossHome { Leave, Reset };

// The teardown on a turn's last frame: the record back to its player-turn
// values, global.huihe to `next_huihe`, the box to its player-turn size and
// depth and, for the turns that move the boss, the boss home.
void teardown(Game& g, BattleClocks& b, int next_huihe, BossHome boss);

// An enemy turn's teardown: on to the next player turn.
inline void end_turn(Game& g, BattleClocks& b, BossHome boss = BossHome::Leave) {
    teardown(g, b, g.global.huihe + 1, boss);
}

}  // namespace vl
