// A player who mashes the keys at random: taps, holds and chords, and, on the
// android platform, fingers anywhere on the screen. It has its own seeded
// generator, so the game's is never touched and a run repeats exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/input.h"
#include "runtime/input_script.h"
#include "runtime/random.h"

namespace vl::test {

class RandomPlayer {
public:
    // With `touches` the player also puts fingers down, moves and lifts them.
    explicit RandomPlayer(std::uint64_t seed, bool touches = false) : rng_(seed), touches_(touches) {}

    // This frame's input, in the order a window would deliver it.
    void play(std::vector<ScriptEvent>& out) {
        for (int k = 0; k < kKeyCount; ++k) {
            const Odds& o = kOdds[static_cast<std::size_t>(k)];
            bool& down = held_[static_cast<std::size_t>(k)];
            if (rng_.real(0, 1) < (down ? o.release : o.press)) {
                down = !down;
                ScriptEvent e;
                e.type = down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp;
                e.key = static_cast<Key>(k);
                out.push_back(e);
            }
        }
        if (!touches_) return;
        for (int i = 0; i < kTouchPoints; ++i) {
            bool& down = finger_[static_cast<std::size_t>(i)];
            const double roll = rng_.real(0, 1);
            ScriptEvent e;
            e.touch = i;
            e.x = rng_.real(-20, 660);  // a little off the picture too
            e.y = rng_.real(-20, 500);
            if (!down && roll < 0.01) e.type = ScriptEvent::Type::TouchDown;
            else if (down && roll < 0.15) e.type = ScriptEvent::Type::TouchUp;
            else if (down && roll < 0.3) e.type = ScriptEvent::Type::TouchMove;
            else continue;
            down = e.type != ScriptEvent::Type::TouchUp;
            out.push_back(e);
        }
    }

private:
    // The chance, each frame, that a key that is up goes down, and that a key
    // that is down comes up. Z is tapped often enough to get through the
    // lines and menus, X less (it backs out of them), and the arrows are held
    // for a while, as a player steering the heart holds them.
    struct Odds {
        double press, release;
    };
    static constexpr std::array<Odds, kKeyCount> kOdds{{
        {0.12, 0.6},   // Z
        {0.02, 0.5},   // X
        {0.005, 0.5},  // G
        {0.04, 0.1},   // Left
        {0.04, 0.1},   // Right
        {0.04, 0.1},   // Up
        {0.04, 0.1},   // Down
    }};

    Random rng_;
    bool touches_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kTouchPoints> finger_{};
};

}  // namespace vl::test
