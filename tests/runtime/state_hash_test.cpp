// The state hash: a copied game steps beside its original with the same hash
// on every frame, and a change to any part of the state changes the hash.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/state_hash.h"
#include "support/session.h"

namespace vl {
namespace {

void frame(Game& g, std::initializer_list<Key> presses, std::initializer_list<Key> releases = {}) {
    g.begin_frame();
    for (Key k : presses) g.input.press(k);
    for (Key k : releases) g.input.release(k);
    g.simulate();
    g.end_frame();
}

TEST(StateHash, ACopySteppedBesideTheOriginalHashesAlikeOnEveryFrame) {
    Game original(test::assets(), make_rooms(), 11);
    original.start();
    for (int i = 0; i < 30; ++i) frame(original, {});
    Game copy = original;
    ASSERT_EQ(state_hash(copy), state_hash(original));
    for (int i = 0; i < 400; ++i) {
        // Z taps into the battle and through its menus; the copy gets the same.
        for (Game* g : {&original, &copy}) {
            if (i % 40 == 0) frame(*g, {Key::Z});
            else if (i % 40 == 1) frame(*g, {}, {Key::Z});
            else frame(*g, {});
        }
        ASSERT_EQ(state_hash(copy), state_hash(original)) << "frame " << original.frame();
    }
    EXPECT_NE(original.room(), "title");
}

TEST(StateHash, EveryPartOfTheStateCounts) {
    Game base(test::assets(), make_rooms(), 5);
    base.start();
    frame(base, {});
    frame(base, {Key::Z});  // into the battle room, where entities stand
    frame(base, {});
    ASSERT_GT(base.entities().size(), 2u);
    const std::uint64_t h = state_hash(base);

    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    const Case cases[] = {
        {"a record field", [](Game& g) { g.global.HP -= 1; }},
        {"a record field below the tolerance", [](Game& g) { g.global.kr += 1e-9; }},
        {"a record list", [](Game& g) { g.global.act.push_back("x"); }},
        {"a colour", [](Game& g) { g.global.p_col = colors::cyan; }},
        {"an entity position", [](Game& g) { g.entities().back()->x += 0.5; }},
        {"an entity's depth", [](Game& g) { g.entities().front()->depth += 1; }},
        {"the random generator", [](Game& g) { g.rng.next_u64(); }},
        {"a held key", [](Game& g) { g.input.press(Key::Left); }},
        {"a touch", [](Game& g) { g.input.touch_down(1, 3, 4); }},
        {"the view", [](Game& g) { g.view.port_x = 1; }},
        {"the caption", [](Game& g) { g.set_caption("other"); }},
        {"the pointer image", [](Game& g) { g.set_pointer_image(3); }},
        {"an entity removed", [](Game& g) { g.remove(*g.entities().back()); }},
        {"the frame counter", [](Game& g) { g.begin_frame(); }},
    };
    for (const Case& c : cases) {
        Game g = base;
        ASSERT_EQ(state_hash(g), h);
        c.change(g);
        EXPECT_NE(state_hash(g), h) << c.what;
    }

    // -0 and 0 are the same value.
    Game z = base;
    z.global.xrad = -0.0;
    EXPECT_EQ(state_hash(z), h);
}

}  // namespace
}  // namespace vl
