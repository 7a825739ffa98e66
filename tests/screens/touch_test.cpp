// The touch overlay: zones as whole columns, the stick's overlapping sectors,
// fresh presses for new fingers, releases when no finger covers a zone, and
// nothing at all off Android.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "runtime/numeric.h"
#include "screens/android_mobilekey.h"
#include "support/session.h"

namespace vl {
namespace {

WorldConfig android() {
    WorldConfig c;
    c.platform = Platform::Android;
    return c;
}

// A headless game whose frames also take touch events, applied after the
// frame's start like the platform's.
struct Touchscreen {
    test::Session s;
    explicit Touchscreen(WorldConfig config = android()) : s(1, config) {}

    // Events go in after begin_frame because that call settles pending lifts: a tap made before it
    // would already be gone when simulate reads the touches. An empty function is tested first,
    // since calling one throws.
    void frame(const std::function<void(Input&)>& touches = {}) {
        Game& g = s.game;
        g.begin_frame();
        if (touches) touches(g.input);
        g.simulate();
        g.end_frame();
    }
    const Input& in() const { return s.game.input; }
    // Scans every key code, so comparing the result with a set also proves that no other key is
    // down.
    std::set<Key> held() const {
        std::set<Key> keys;
        for (int k = 0; k < kKeyCount; ++k)
            if (in().held(static_cast<Key>(k))) keys.insert(static_cast<Key>(k));
        return keys;
    }
};

TEST(Touch, StickSectorsOverlapIntoEightDirections) {
    struct Case {
        double deg;
        std::set<Key> keys;
    };
    // The table pins the sector edges: 22.5 and 67.5 still hold both keys, while 68.5 has left
    // Right's sector and holds Up alone.
    const Case cases[] = {
        {0, {Key::Right}},           {22.5, {Key::Right, Key::Up}}, {45, {Key::Right, Key::Up}},
        {67.5, {Key::Right, Key::Up}}, {68.5, {Key::Up}},            {90, {Key::Up}},
        {135, {Key::Up, Key::Left}}, {180, {Key::Left}},            {225, {Key::Left, Key::Down}},
        {270, {Key::Down}},          {300, {Key::Down, Key::Right}}, {337.5, {Key::Down, Key::Right}},
        {345, {Key::Right}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deg);
        // A new game for each angle, so no finger or held key carries over from the previous case.
        Touchscreen t;
        t.frame([&](Input& in) { in.touch_down(0, 140 + lengthdir_x(50, c.deg), 360 + lengthdir_y(50, c.deg)); });
        EXPECT_EQ(t.held(), c.keys);
    }
    // On the exact centre there is no direction to measure; the result matches angle 0, so Right
    // is held.
    Touchscreen centre;
    centre.frame([](Input& in) { in.touch_down(0, 140, 360); });
    EXPECT_EQ(centre.held(), std::set<Key>{Key::Right});
}

TEST(Touch, StickMovedFrom45To100ReleasesRightAndKeepsUp) {
    Touchscreen t;
    t.frame([](Input& in) { in.touch_down(0, 190, 310); });  // 45 degrees
    EXPECT_EQ(t.held(), (std::set<Key>{Key::Right, Key::Up}));
    // The offset (-8.68, -49.24) lies 50 pixels out. At 100 degrees it is past Right's edge at
    // 67.5 but still inside Up's sector, so Up stays held without a second press.
    t.frame([](Input& in) { in.touch_move(0, 140 - 8.68, 360 - 49.24); });  // about 100 degrees
    EXPECT_EQ(t.held(), std::set<Key>{Key::Up});
    EXPECT_TRUE(t.in().released(Key::Right));
    EXPECT_FALSE(t.in().pressed(Key::Up));
}

// Both fingers are on the stick's side. If finger 2 counted as well, Left would join Right in the
// held set.
TEST(Touch, OnlyTheLowestFingerLeftOf400Steers) {
    Touchscreen t;
    t.frame([](Input& in) {
        in.touch_down(1, 300, 360);  // right of the stick's centre
        in.touch_down(2, 20, 360);   // left of it: ignored
    });
    EXPECT_EQ(t.held(), std::set<Key>{Key::Right});
}

TEST(Touch, StickAndZoneTogetherMoveAndConfirm) {
    Touchscreen t;
    t.frame([](Input& in) {
        // 160 pixels above the centre, far beyond the 50 used elsewhere, and it still steers.
        in.touch_down(0, 140, 200);  // up
        in.touch_down(1, 600, 100);  // Z, any height
    });
    EXPECT_EQ(t.held(), (std::set<Key>{Key::Up, Key::Z}));
    EXPECT_TRUE(t.in().pressed(Key::Z));
}

TEST(Touch, SlidingFromXIntoZSwapsTheKeysInOneFrame) {
    Touchscreen t;
    t.frame([](Input& in) { in.touch_down(0, 500, 450); });
    EXPECT_EQ(t.held(), std::set<Key>{Key::X});
    t.frame([](Input& in) { in.touch_move(0, 560, 450); });
    EXPECT_EQ(t.held(), std::set<Key>{Key::Z});
    EXPECT_TRUE(t.in().released(Key::X));
    EXPECT_TRUE(t.in().pressed(Key::Z));
    // The finger jumps from Z's column past X's to G's; only where it ends up decides the key.
    t.frame([](Input& in) { in.touch_move(0, 420, 450); });
    EXPECT_EQ(t.held(), std::set<Key>{Key::G});
}

TEST(Touch, EachTapOfASecondFingerIsAFreshPress) {
    Touchscreen t;
    // This press also leaves the title, so the taps below are handled in the battle room.
    t.frame([](Input& in) { in.touch_down(0, 600, 450); });
    t.frame();
    EXPECT_TRUE(t.in().held(Key::Z));
    EXPECT_FALSE(t.in().pressed(Key::Z));
    // The second round shows that lifting the finger rearms it.
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        t.frame([](Input& in) { in.touch_down(1, 620, 300); });
        EXPECT_TRUE(t.in().pressed(Key::Z));
        EXPECT_TRUE(t.in().held(Key::Z));
        t.frame([](Input& in) { in.touch_up(1); });
        EXPECT_FALSE(t.in().pressed(Key::Z));
        EXPECT_TRUE(t.in().held(Key::Z));  // the first finger still holds it
    }
}

TEST(Touch, KeyboardKeyIsReleasedWhereNoFingerCoversIt) {
    Touchscreen t;
    // The key goes down before simulate, and the overlay releases it within that same frame.
    t.frame([](Input& in) { in.press(Key::Left); });
    EXPECT_FALSE(t.in().held(Key::Left));
}

TEST(Touch, OverlayPressesReachTheGameInTheSameFrame) {
    Touchscreen t;
    t.frame([](Input& in) { in.touch_down(0, 600, 450); });
    // The title reacts at once only if the overlay sets Z before the title reads it.
    EXPECT_EQ(t.s.game.room(), "fight1");
}

TEST(Touch, OffAndroidTheOverlayIsGoneAndTouchesDoNothing) {
    Touchscreen t(WorldConfig{});
    EXPECT_EQ(t.s.game.count<AndroidMobilekey>(), 0);
    t.frame([](Input& in) {
        // On Android these two touches would hold Z, Right and Up, and Z would start the battle.
        in.touch_down(0, 600, 450);
        in.touch_down(1, 190, 310);
        in.press(Key::Left);  // a real key stays as it is
    });
    EXPECT_EQ(t.held(), std::set<Key>{Key::Left});
    EXPECT_EQ(t.s.game.room(), "title");
}

}  // namespace
}  // namespace vl
