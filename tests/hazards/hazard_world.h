// A headless game emptied of its room's entities, where a test places a heart
// and hazards by hand and counts what the heart takes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "heart/soul.h"
#include "support/session.h"

namespace vl::test {

class HazardWorld : public ::testing::Test {
protected:
    HazardWorld() { empty(); }

    // Empties the room, leaves the record as at launch and widens the box's
    // target so that the heart's clamp never moves it (unless a test
    // narrows it). Table cases start from here.
    void reset() {
        s.game = Game(assets(), make_rooms(), 1);
        s.game.start();
        empty();
    }

    Game& g() { return s.game; }

    // A heart on the battle side in free mode, so arrow keys steer it and no
    // key leaves it still.
    Soul& place_heart(double x, double y) {
        g().global.battle = 1;
        g().global.soul = 1;
        return g().create<Soul>(x, y, -20);
    }

    // Hits taken since the start, with the standard amounts (no clamp runs in
    // this world, so HP falls freely).
    double hits() const { return 120 - s.game.global.HP; }

    // Runs frames and returns, for each, the value `f` reads after it.
    template <class F>
    auto trace(int frames, F f) {
        std::vector<decltype(f())> out;
        for (int i = 0; i < frames; ++i) {
            s.frame();
            out.push_back(f());
        }
        return out;
    }

    Session s;

private:
    void empty() {
        for (const auto& e : s.game.entities()) s.game.remove(*e);
        s.frame();  // sweeps them
        g().global.f_x = 320;
        g().global.f_y = 240;
        g().global.f_w = 2000;
        g().global.f_h = 2000;
    }
};

}  // namespace vl::test
