// Helpers for tests that play inside the battle room: a session entered
// straight into `fight1`, and the moves a player makes on the boss's lines.
#pragma once

#include <stdexcept>
#include <string>

#include "assembly/battle.h"
#include "assembly/creat.h"
#include "commands/text.h"
#include "core/kuang.h"
#include "heart/soul.h"
#include "support/session.h"

namespace vl::test {

// A session standing in the battle room on its creation frame, before the
// intro's first step.
struct BattleSession : Session {
    explicit BattleSession(std::uint64_t seed = 1, WorldConfig config = {}) : Session(seed, config) {
        enter("fight1");
    }

    Global& gl() { return game.global; }
    Battle& battle() { return the<Battle>(); }
    Creat& creat() { return the<Creat>(); }
    Soul& soul() { return the<Soul>(); }
    Kuang& kuang() { return the<Kuang>(); }

    // The one entity of a kind; a test that asks for one that is gone fails
    // with its name instead of crashing.
    template <class T>
    T& the() {
        if (T* e = game.find<T>()) return *e;
        throw std::logic_error("no " + std::string(T::info.name) + " in room " + std::string(game.room()));
    }

    // Skips the intro: the state a teardown leaves, ready for the hand-back of
    // player turn `huihe` on the next frame.
    void to_player_turn(int huihe) {
        gl().huihe = huihe;
        gl().text_next = 0;
        gl().battle = 0;
        gl().player = 1;
        gl().select = 0;
        gl().button = 1;
        gl().fight_1 = 0;
        gl().energy = 2;
        gl().soul = 0;
        gl().p_alp = 1;
        battle().a = 0;
        battle().timer = 0;
        kuang().depth = 0;
    }

    // The state the boss's dodge leaves: enemy turn `huihe` runs from the next
    // frame on, with the heart hidden since the target board.
    void to_enemy_turn(int huihe) {
        to_player_turn(huihe);
        gl().energy = 2.1;
        gl().battle = 1;
        gl().player = 0;
        gl().button = 0;
        gl().p_alp = 0;
        gl().fig_select = 4;
    }

    // X completes the line and Z, in the same frame, dismisses it.
    void dismiss_line() {
        tap(Key::X);
        tap(Key::Z);
        frame();
    }
};

}  // namespace vl::test
