// Physical controls to game keys: Enter and Shift, a controller's buttons,
// d-pad and stick reach the game exactly as its keys; Alt+Enter and F4 stay
// with the window; two controls of one key share it; Esc must be held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/input_map.h"

namespace vl {
namespace {

using Events = InputMap::Events;

// "Z down", "Left up": the events as words, to compare them at a glance.
std::vector<std::string> words(const Events& events) {
    std::vector<std::string> w;
    for (const ScriptEvent& e : events) {
        ScriptEvent f = e;
        f.frame = 1;
        const std::string line = script_line(f);
        w.push_back(line.substr(2));  // without the frame
    }
    return w;
}

using W = std::vector<std::string>;

TEST(InputMap, EveryControlActsAsItsGameKey) {
    struct Case {
        Control control;
        bool pad;
        const char* key;
    };
    const Case cases[] = {
        {Control::KeyZ, false, "Z"},          {Control::KeyEnter, false, "Z"},
        {Control::KeyPadEnter, false, "Z"},   {Control::KeyX, false, "X"},
        {Control::KeyLeftShift, false, "X"},  {Control::KeyRightShift, false, "X"},
        {Control::KeyG, false, "G"},          {Control::KeyLeft, false, "Left"},
        {Control::KeyRight, false, "Right"},  {Control::KeyUp, false, "Up"},
        {Control::KeyDown, false, "Down"},    {Control::PadSouth, true, "Z"},
        {Control::PadEast, true, "X"},        {Control::DpadLeft, true, "Left"},
        {Control::DpadRight, true, "Right"},  {Control::DpadUp, true, "Up"},
        {Control::DpadDown, true, "Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        InputMap map;
        Events down, up;
        if (c.pad) {
            map.pad_down(3, c.control, down);
            map.pad_up(3, c.control, up);
        } else {
            EXPECT_EQ(map.key_down(c.control, false, false, 0, down), InputMap::Action::None);
            map.key_up(c.control, up);
        }
        EXPECT_EQ(words(down), W{std::string(c.key) + " down"});
        EXPECT_EQ(words(up), W{std::string(c.key) + " up"});
    }
}

TEST(InputMap, AKeyStaysDownWhileAnyOfItsControlsIsHeld) {
    InputMap map;
    Events e;
    map.key_down(Control::KeyZ, false, false, 0, e);
    map.key_down(Control::KeyEnter, false, false, 0, e);  // Z already down
    map.pad_down(0, Control::PadSouth, e);
    map.pad_down(1, Control::PadSouth, e);
    EXPECT_EQ(words(e), W{"Z down"});
    e.clear();
    map.key_up(Control::KeyZ, e);
    map.pad_up(0, Control::PadSouth, e);
    map.key_up(Control::KeyEnter, e);
    EXPECT_TRUE(e.empty()) << "the second controller still holds it";
    map.pad_up(1, Control::PadSouth, e);
    EXPECT_EQ(words(e), W{"Z up"});
    e.clear();
    // A release of something never pressed, and a second press of a held
    // control, do nothing.
    map.key_up(Control::KeyX, e);
    map.pad_down(0, Control::PadEast, e);
    map.pad_down(0, Control::PadEast, e);
    map.pad_up(0, Control::PadEast, e);
    EXPECT_EQ(words(e), (W{"X down", "X up"}));
}

TEST(InputMap, AltEnterAndF4ToggleFullscreenAndNeverReachTheGame) {
    for (Control enter : {Control::KeyEnter, Control::KeyPadEnter}) {
        InputMap map;
        Events e;
        EXPECT_EQ(map.key_down(enter, true, false, 0, e), InputMap::Action::ToggleFullscreen);
        // Alt let go first, then Enter: still nothing for the game.
        map.key_up(enter, e);
        EXPECT_EQ(map.key_down(Control::KeyF4, false, false, 0, e), InputMap::Action::ToggleFullscreen);
        map.key_up(Control::KeyF4, e);
        EXPECT_TRUE(e.empty());
        // A Z held by the Z key is not lifted by the Enter of Alt+Enter.
        map.key_down(Control::KeyZ, false, false, 0, e);
        map.key_down(enter, true, false, 0, e);
        map.key_up(enter, e);
        EXPECT_EQ(words(e), W{"Z down"});
    }
    InputMap map;
    Events e;
    map.key_down(Control::KeyEnter, false, false, 0, e);
    // Alt pressed while Enter is held: the held key's repeats toggle nothing.
    EXPECT_EQ(map.key_down(Control::KeyEnter, true, true, 0, e), InputMap::Action::None);
    map.key_up(Control::KeyEnter, e);
    EXPECT_EQ(words(e), (W{"Z down", "Z up"}));
}

TEST(InputMap, StickHoldsArrowsOutsideItsDeadZone) {
    struct Case {
        double x, y;
        W held;
    };
    const Case cases[] = {
        {0.0, 0.0, {}},
        {0.3, 0.0, {}},   // inside the dead zone
        {0.0, -0.49, {}},
        {1.0, 0.0, {"Right down"}},
        {0.0, -0.6, {"Up down"}},  // y grows downward
        {-1.0, 0.0, {"Left down"}},
        {0.0, 1.0, {"Down down"}},
        {0.7, -0.7, {"Right down", "Up down"}},
        {-0.7, 0.7, {"Left down", "Down down"}},
        {0.9, -0.3, {"Right down"}},  // 18 degrees: right alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        InputMap map;
        Events e;
        map.pad_stick(0, c.x, c.y, e);
        EXPECT_EQ(words(e), c.held);
    }
}

TEST(InputMap, StickLetsGoOnlyBelowTheInnerEdgeAndSwingsWithoutAFrameOfBoth) {
    InputMap map;
    Events e;
    map.pad_stick(0, 0.55, 0, e);
    map.pad_stick(0, 0.4, 0, e);  // between the edges: still out
    EXPECT_EQ(words(e), W{"Right down"});
    e.clear();
    map.pad_stick(0, 0.3, 0, e);
    EXPECT_EQ(words(e), W{"Right up"});
    e.clear();
    map.pad_stick(0, 0.45, 0, e);  // not yet out again
    EXPECT_TRUE(e.empty());
    map.pad_stick(0, 1, 0, e);
    e.clear();
    map.pad_stick(0, -1, 0, e);
    EXPECT_EQ(words(e), (W{"Right up", "Left down"}));
    e.clear();
    // The d-pad and the stick hold Left together; the stick's rest lifts
    // nothing the d-pad holds.
    map.pad_down(0, Control::DpadLeft, e);
    map.pad_stick(0, 0, 0, e);
    EXPECT_TRUE(e.empty());
}

TEST(InputMap, UnpluggingAControllerOrLosingFocusLetsGoOfWhatItHeld) {
    InputMap map;
    Events e;
    map.pad_down(5, Control::PadEast, e);
    map.pad_stick(5, 0, 1, e);
    map.pad_down(6, Control::PadEast, e);
    map.key_down(Control::KeyUp, false, false, 0, e);
    e.clear();
    map.release_device(5, e);
    EXPECT_EQ(words(e), W{"Down up"}) << "X is still held by the other controller";
    e.clear();
    map.release_all(e);
    EXPECT_EQ(words(e), (W{"X up", "Up up"}));
    e.clear();
    // The stick starts from rest again, and the released controls' late
    // releases do nothing.
    map.pad_up(6, Control::PadEast, e);
    map.key_up(Control::KeyUp, e);
    map.pad_stick(5, 0, 0.45, e);
    EXPECT_TRUE(e.empty());
}

TEST(InputMap, EscQuitsOnlyWhenHeldForASecond) {
    InputMap map;
    Events e;
    EXPECT_FALSE(map.quit_held(5000));
    map.key_down(Control::KeyEscape, false, false, 2000, e);
    map.key_down(Control::KeyEscape, false, true, 2900, e);  // repeats do not restart the hold
    EXPECT_FALSE(map.quit_held(2999));
    EXPECT_TRUE(map.quit_held(3000));
    map.key_up(Control::KeyEscape, e);
    EXPECT_FALSE(map.quit_held(9000)) << "a tap, however long ago, does nothing";
    map.key_down(Control::KeyEscape, false, false, 10000, e);
    map.release_device(InputMap::kKeyboard, e);  // the window lost focus while Esc was down
    EXPECT_FALSE(map.quit_held(12000));
    EXPECT_TRUE(e.empty()) << "Esc is never a game key";
}

}  // namespace
}  // namespace vl
