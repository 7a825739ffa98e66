// The intro and the enemy turns entered from the battle room and run through
// their lines into the attack, with what each frame of the attack created
// kept for the test to look at. Two ways to watch an attack:
//  - AttackSession (the intro and turns 1 to 3) logs every entity the attack
//    creates as it stood at the end of the frame that spawned it, to be asked
//    for by attack clock afterwards;
//  - LateTurn (turns 4 to 7) steps the attack a frame at a time and shows the
//    living entities the frame just created.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/battle.h"

namespace vl::test {

// `e` as a T, or null when it is of another kind.
template <class T>
const T* as_kind(const Entity& e) {
    return &e.kind() == &T::info ? static_cast<const T*>(&e) : nullptr;
}

// A debug run, so that HP and KR hold at 120 and a heart that takes every hit
// (or is left in the way of everything) stays in the battle to the turn's end.
struct EnemyTurnSession : BattleSession {
    explicit EnemyTurnSession(std::uint64_t seed) : BattleSession(seed, WorldConfig{.debug = true}) {}

    // Runs one frame, then calls f(entity) for each entity the frame created,
    // in creation order, removed ones included.
    template <class F>
    void frame_creating(F&& f) {
        std::uint64_t mark = 0;
        for (const auto& e : game.entities()) mark = std::max(mark, e->id);
        frame();
        for (const auto& e : game.entities())
            if (e->id > mark) f(*e);
    }
};

struct AttackSession : EnemyTurnSession {
    explicit AttackSession(std::uint64_t seed = 1) : EnemyTurnSession(seed) {}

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
        frame_creating([&](const Entity& e) {
            log.push_back({battle().timer, std::shared_ptr<const Entity>(e.clone())});
        });
    }

    // The entities of a kind spawned on attack clock `clock`, in order.
    template <class T>
    std::vector<const T*> spawned(int clock) const {
        std::vector<const T*> out;
        for (const Spawn& s : log)
            if (const T* e = as_kind<T>(*s.e); e && s.clock == clock) out.push_back(e);
        return out;
    }
    // The clock of every spawn of a kind, in order (repeated for a volley).
    template <class T>
    std::vector<int> spawn_clocks() const {
        std::vector<int> out;
        for (const Spawn& s : log)
            if (as_kind<T>(*s.e)) out.push_back(s.clock);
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

// Enemy turns 4 to 7: the turn is entered, its lines are completed with X and
// dismissed with Z as they come, and the attack is then stepped frame by
// frame with the entities each frame created.
struct LateTurn : EnemyTurnSession {
    explicit LateTurn(int huihe, std::uint64_t seed = 1) : EnemyTurnSession(seed) {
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
        const int before = battle().timer;
        created.clear();
        frame_creating([&](const Entity& e) {
            if (!e.removed()) created.push_back(&e);
        });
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
            if (const T* t = as_kind<T>(*e)) out.push_back(t);
        return out;
    }

    // Valid until the next frame.
    std::vector<const Entity*> created;

private:
    static int lines(int huihe) { return huihe == 9 ? 1 : 2; }
};

}  // namespace vl::test
