// The intro and the enemy turns entered from the battle room and run through
// their lines into the attack, with every entity the attack creates kept as
// it stood at the end of the frame that spawned it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/battle.h"

namespace vl::test {

// A debug run, so that HP and KR hold at 120 and a heart that takes every
// hit stays in the battle.
struct AttackSession : BattleSession {
    explicit AttackSession(std::uint64_t seed = 1) : BattleSession(seed, WorldConfig{.debug = true}) {}

    // An entity as the frame that spawned it left it: the spawn routine's
    // fields, moved once by the motion phase (xprevious and yprevious keep
    // the point it was spawned at).
    struct Spawn {
        int clock;
        std::shared_ptr<const Entity> e;
    };

    // Enemy turn `huihe` from its first frame, its lines dismissed as soon
    // as they come; returns after the attack's first frame (clock 1).
    void to_attack(int huihe) {
        to_enemy_turn(huihe);
        through_lines();
    }
    // The intro, from the battle's first frame, through its first line.
    void to_intro_attack() { through_lines(); }

    // Runs frames until the attack clock reads `clock`, or the turn ends.
    void to_clock(int clock) {
        for (int guard = 0; battle().timer < clock && battle().timer > 0 && guard < 5000; ++guard) logged_frame();
    }

    // One frame, logging what it created.
    void logged_frame() {
        std::uint64_t mark = 0;
        for (const auto& e : game.entities()) mark = std::max(mark, e->id);
        frame();
        for (const auto& e : game.entities())
            if (e->id > mark) log.push_back({battle().timer, std::shared_ptr<const Entity>(e->clone())});
    }

    // The entities of a kind spawned on attack clock `clock`, in order.
    template <class T>
    std::vector<const T*> spawned(int clock) const {
        std::vector<const T*> out;
        for (const Spawn& s : log)
            if (s.clock == clock && &s.e->kind() == &T::info) out.push_back(static_cast<const T*>(s.e.get()));
        return out;
    }
    // The clock of every spawn of a kind, in order (repeated for a volley).
    template <class T>
    std::vector<int> spawn_clocks() const {
        std::vector<int> out;
        for (const Spawn& s : log)
            if (&s.e->kind() == &T::info) out.push_back(s.clock);
        return out;
    }

    std::vector<Spawn> log;

private:
    void through_lines() {
        for (int guard = 0; battle().timer == 0 && guard < 2000; ++guard) {
            if (game.count<TextTalk>() > 0) dismiss_line();
            else logged_frame();
        }
    }
};

}  // namespace vl::test
