// The window's own event handling, driven by SDL events on SDL's dummy video
// driver (no display needed): keys by position with Enter and Shift, Alt+Enter
// kept from the game, a controller plugged in during play, fingers through
// the letterbox, and focus and minimising.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dummy_window.h"
#include "platform/sdl/sdl_window.h"
#include "support/session.h"

namespace vl {
namespace {

class SdlWindowTest : public test::DummyWindowTest {
protected:
    // The dummy window never has focus; a controller must still be heard.
    void before_open() override { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
};

using W = std::vector<std::string>;

TEST_F(SdlWindowTest, KeysActByPositionWithEnterAsZAndShiftAsX) {
    // The key in Z's place reads 'w' on a French keyboard; it is still Z.
    key(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_w);
    key(SDL_KEYUP, SDL_SCANCODE_Z, SDLK_w);
    EXPECT_EQ(poll(), (W{"Z down", "Z up"}));
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_z);  // a key that only prints Z does nothing
    EXPECT_EQ(poll(), (W{"Z down", "X down", "Left down"}));
    key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
    key(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    EXPECT_EQ(poll(), (W{"Z up", "X up"}));
}

TEST_F(SdlWindowTest, AltEnterTogglesFullscreenAndTheGameNeverSeesItsEnter) {
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4);
    key(SDL_KEYUP, SDL_SCANCODE_F4, SDLK_F4);
    key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT);
    key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
    EXPECT_EQ(poll(), W{});
}

TEST_F(SdlWindowTest, AControllerPluggedInDuringPlayActsAsTheKeys) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    EXPECT_EQ(poll(), W{});  // the window opens it
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr) << "the window did not open the controller";

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(poll(), W{"Z down"});
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    EXPECT_EQ(poll(), (W{"Z up", "X down", "Up down"}));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(poll(), W{"Left down"});
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -5000);  // back in the dead zone
    EXPECT_EQ(poll(), W{"Left up"});
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(poll(), W{"Down down"});
    // Unplugged while it holds X, Up and Down: all of them are let go.
    SDL_JoystickDetachVirtual(index);
    W last = poll();
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (W{"Down up", "Up up", "X up"}));
}

TEST_F(SdlWindowTest, PracticeKeysGoToTheToolsAndNeverToTheGame) {
    key(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r);
    key(SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t);
    key(SDL_KEYUP, SDL_SCANCODE_T, SDLK_t);
    EXPECT_EQ(poll(), W{});
    ToolKeys t = window->take_tools();
    EXPECT_TRUE(t.rewind);
    EXPECT_TRUE(t.slow_motion);
    EXPECT_FALSE(t.hit_shapes);
    // Held on: still rewinding; a toggle counts once per press.
    key(SDL_KEYDOWN, SDL_SCANCODE_H, SDLK_h);
    EXPECT_EQ(poll(), W{});
    t = window->take_tools();
    EXPECT_TRUE(t.rewind);
    EXPECT_FALSE(t.slow_motion);
    EXPECT_TRUE(t.hit_shapes);
    key(SDL_KEYUP, SDL_SCANCODE_R, SDLK_r);
    EXPECT_EQ(poll(), W{});
    EXPECT_FALSE(window->take_tools().rewind);

    // A controller's shoulder rewinds until it is let go or unplugged.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    EXPECT_EQ(poll(), W{});
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
    EXPECT_EQ(poll(), W{});
    t = window->take_tools();
    EXPECT_TRUE(t.rewind);
    EXPECT_TRUE(t.hit_shapes);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(poll(), W{});
    EXPECT_FALSE(window->take_tools().rewind);
}

TEST_F(SdlWindowTest, FingersBecomeTouchPointsInScreenCoordinates) {
    SDL_Event ev{};
    ev.type = SDL_FINGERDOWN;
    ev.tfinger.fingerId = 42;
    ev.tfinger.x = 0.25f;
    ev.tfinger.y = 0.5f;
    SDL_PushEvent(&ev);
    ev.tfinger.fingerId = 43;
    ev.tfinger.x = 0.75f;
    SDL_PushEvent(&ev);
    ev.type = SDL_FINGERUP;
    ev.tfinger.fingerId = 42;
    SDL_PushEvent(&ev);
    // The 640 x 480 window shows the picture at 1: screen and window agree.
    EXPECT_EQ(poll(), (W{"touch 0 160 240 down", "touch 1 480 240 down", "touch 0 480 240 up"}));
}

TEST_F(SdlWindowTest, LosingFocusLetsGoOfTheKeysAndIsReported) {
    EXPECT_TRUE(window->state().focused);
    key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x);
    key(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(poll(), (W{"X down", "Down down", "X up", "Down up"}));
    EXPECT_FALSE(window->state().focused);
    // The keys' own releases, arriving late, change nothing.
    key(SDL_KEYUP, SDL_SCANCODE_X, SDLK_x);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(poll(), W{});
    EXPECT_TRUE(window->state().minimised);
    // While away the loop waits on the window; what arrives is kept for the
    // next poll.
    window_event(SDL_WINDOWEVENT_RESTORED);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    key(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z);
    EXPECT_TRUE(window->wait());
    EXPECT_TRUE(window->state().focused);
    EXPECT_FALSE(window->state().minimised);
    EXPECT_EQ(poll(), W{"Z down"});
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsThePoll) {
    window_event(SDL_WINDOWEVENT_CLOSE);
    std::vector<ScriptEvent> events;
    EXPECT_FALSE(window->poll(events));
}

}  // namespace
}  // namespace vl
