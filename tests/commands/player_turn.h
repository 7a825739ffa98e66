// A battle entered directly with its intro skipped the way the intro's own
// teardown ends it, so a test starts on the command bar of a player turn.
#pragma once

#include <initializer_list>

#include "assembly/battle.h"
#include "commands/fight2.h"
#include "commands/text.h"
#include "support/battle.h"
#include "turns/form.h"

namespace vl::test {

class PlayerTurn : public BattleSession {
public:
    explicit PlayerTurn(std::uint64_t seed = 1, int huihe = 0) : BattleSession(seed) { begin_turn(huihe); }

    // Ends whatever runs as a turn's teardown does and lets creat hand the
    // bar back: player turn `huihe`, FIGHT highlighted, no menu open.
    void begin_turn(int huihe) {
        teardown(game, battle(), huihe, BossHome::Leave);
        run(4);
    }

    // Presses the keys together on the next frame and runs it.
    void keys(std::initializer_list<Key> ks) {
        for (Key k : ks) tap(k);
        frame();
    }
    void key(Key k) { keys({k}); }
    // Lets the three-frame Z/X debounce run out.
    void settle() { run(3); }

    // Goes right along the bar to button `n` (from FIGHT).
    void to_button(int n) {
        for (int i = 0; i < 4 && gl().button != n; ++i) key(Key::Right);
    }
    void open(int button) {
        to_button(button);
        key(Key::Z);
        settle();
    }

    // FIGHT, its target confirmed, the cursor struck `delay` frames after it
    // is full. Returns false if any stage did not come.
    bool strike(int delay = 0) {
        open(1);
        key(Key::Z);
        const auto full = [&] {
            const Fight2* cursor = game.find<Fight2>();
            return cursor && cursor->yscale >= 1 - 1e-9;
        };
        if (run_until(full, 200) < 0) return false;
        run(delay);
        key(Key::Z);
        return gl().fight_1 == 3;
    }
    // A whole exchange: the strike, the dodge, and the enemy turn ended at
    // once by its teardown, on to the next player turn.
    bool fight_through() {
        const int next = gl().huihe + 2;
        if (!strike()) return false;
        if (run_until([&] { return gl().huihe % 2 == 1; }, 400) < 0) return false;
        begin_turn(next);
        return true;
    }

    const TextItem* result() { return game.find<TextItem>(); }
    // Types the result out at once with X and dismisses it with Z.
    void dismiss_result() {
        key(Key::X);
        settle();
        key(Key::Z);
        settle();
    }
};

}  // namespace vl::test
