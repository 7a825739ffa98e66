// Enemy turns 4 to 7 reached from the battle room: the turn is entered, its
// lines are completed with X and dismissed with Z as they come, and the
// attack is then stepped frame by frame with the entities each frame created.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/battle.h"

namespace vl::test {

// A debug run, so that HP and KR hold at 120 and a heart left in the way of
// everything stays in the battle to the turn's end.
struct LateTurn : BattleSession {
    explicit LateTurn(int huihe, std::uint64_t seed = 1) : BattleSession(seed, WorldConfig{.debug = true}) {
        to_enemy_turn(huihe);
        // The box as the player turn before leaves it.
        kuang().width = 575;
        kuang().height = 128;
        for (int guard = 0; gl().text_next < lines(huihe) && guard < 500; ++guard) {
            if (game.count<TextTalk>() > 0) dismiss_line();
            else frame();
        }
    }

    // Runs one frame (the first one after the constructor is attack clock 1)
    // and returns the attack clock it ran; the teardown sets the clock back to
    // 0, so its frame is the one after the last clock seen.
    int step() {
        std::uint64_t mark = 0;
        for (const auto& e : game.entities()) mark = std::max(mark, e->id);
        const int before = battle().timer;
        frame();
        created.clear();
        for (const auto& e : game.entities())
            if (e->id > mark && !e->removed()) created.push_back(e);
        return battle().timer != 0 ? battle().timer : before + 1;
    }

    // Runs frames through attack clock `last` (or the turn's end), calling
    // f(clock) after each; an ASSERT that fails in f stops the run.
    template <class F>
    void run_through(int last, F&& f) {
        const int huihe = gl().huihe;
        while (gl().huihe == huihe && battle().timer < last && !::testing::Test::HasFatalFailure()) f(step());
    }
    void run_through(int last) {
        run_through(last, [](int) {});
    }

    // The entities of one kind the last frame created, in creation order.
    template <class T>
    std::vector<const T*> made() const {
        std::vector<const T*> out;
        for (const Entity* e : created)
            if (&e->kind() == &T::info) out.push_back(static_cast<const T*>(e));
        return out;
    }

    std::vector<const Entity*> created;

private:
    static int lines(int huihe) { return huihe == 9 ? 1 : 2; }
};

}  // namespace vl::test
