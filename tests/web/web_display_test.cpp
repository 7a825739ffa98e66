// The page's display turning the page's keys, fingers, mouse and controllers
// into the game's input (its calls into the page answered here).
#include "platform/web/web_display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/web/page_calls.h"

namespace {

// The controllers the page reports, 9 numbers each, as page_gamepads hands them over.
std::array<float, 36> g_pads{};
// The texts are copied into strings, so the tests can read them after the display's call has
// returned.
std::string g_caption, g_message;
int g_presents = 0;

}  // namespace

extern "C" {
// These stand in for the page's functions and need C linkage and these exact names for the
// display's calls to link to them.
void page_present(const std::uint8_t*) { ++g_presents; }
void page_caption(const char* text) { g_caption = text; }
void page_message(const char* text) { g_message = text; }
void page_problem(const char*) {}
// The array holds four controllers, 4 * 9 = 36 floats, so pads must not be above 4.
void page_gamepads(float* out, int pads) { std::copy(g_pads.begin(), g_pads.begin() + pads * 9, out); }
int page_audio_wanted() { return 0; }
void page_audio_push(const float*, int) {}
void page_audio_pause(int) {}
void page_place(int, int, int, int) {}
void page_session(const char*, const char*) {}
void page_ended() {}
}

namespace vl {
namespace {

using Type = ScriptEvent::Type;
using Phase = WebDisplay::Phase;
using Use = WebDisplay::KeyUse;

class WebDisplayTest : public testing::Test {
protected:
    // The array is shared by the whole program and read on each poll, so a button left held by one
    // test would show up as a key press in the next.
    void SetUp() override { g_pads.fill(0); }
    // Polling takes the waiting events away: a second call returns only what has happened since
    // the first. Tests also call it just to drop events they do not check.
    std::vector<ScriptEvent> poll(WebDisplay& d) {
        std::vector<ScriptEvent> e;
        EXPECT_TRUE(d.poll(e));
        return e;
    }
    static ScriptEvent key(Key k, bool down) {
        ScriptEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.key = k;
        return e;
    }
    // The position is in the picture's own 640 by 480 units, after the letterbox has been taken
    // off, not in device pixels.
    static ScriptEvent touch(Type t, int slot, double x, double y) {
        ScriptEvent e;
        e.type = t;
        e.touch = slot;
        e.x = x;
        e.y = y;
        return e;
    }
};

TEST_F(WebDisplayTest, KeysCountByTheirPlaceAsOnTheDesktop) {
    struct Case {
        const char* code;
        Use use;
        std::vector<ScriptEvent> events;
    };
    const Case cases[] = {
        {"KeyZ", Use::Used, {key(Key::Z, true)}},
        {"Enter", Use::Used, {key(Key::Z, true)}},
        {"NumpadEnter", Use::Used, {key(Key::Z, true)}},
        {"KeyX", Use::Used, {key(Key::X, true)}},
        {"ShiftLeft", Use::Used, {key(Key::X, true)}},
        {"ShiftRight", Use::Used, {key(Key::X, true)}},
        {"ArrowLeft", Use::Used, {key(Key::Left, true)}},
        {"ArrowDown", Use::Used, {key(Key::Down, true)}},
        {"F4", Use::ToggleFullscreen, {}},
        {"Space", Use::Used, {}},     // not the game's, but it must not scroll the page
        {"KeyW", Use::Ignored, {}},   // the browser keeps what the game does not use
        {"F5", Use::Ignored, {}},
    };
    // Each case gets its own display. With a shared one, Z would still be held from the first case
    // and Enter would add no new press.
    for (const Case& c : cases) {
        WebDisplay d(Platform::Desktop);
        EXPECT_EQ(d.key(c.code, true, false, false, 0), c.use) << c.code;
        EXPECT_EQ(poll(d), c.events) << c.code;
    }
}

// The display tracks which physical keys hold a game key. Z goes down with the first of its keys
// and up only with the last, so four calls give a single press, and the release waits for Enter.
// With Alt held, Enter switches fullscreen and never reaches the game as Z.
TEST_F(WebDisplayTest, RepeatsAltEnterAndAHeldTwinAreNotPresses) {
    WebDisplay d(Platform::Desktop);
    d.key("KeyZ", true, false, false, 0);
    d.key("KeyZ", true, false, true, 30);  // the key's auto-repeat
    d.key("Enter", true, false, false, 40);
    d.key("KeyZ", false, false, false, 50);  // Enter still holds Z
    EXPECT_EQ(poll(d), (std::vector{key(Key::Z, true)}));
    d.key("Enter", false, false, false, 60);
    EXPECT_EQ(poll(d), (std::vector{key(Key::Z, false)}));
    EXPECT_EQ(d.key("Enter", true, true, false, 70), Use::ToggleFullscreen);
    EXPECT_TRUE(poll(d).empty());
}

TEST_F(WebDisplayTest, LosingTheKeyboardLetsGoOfWhatItHeld) {
    WebDisplay d(Platform::Desktop);
    d.key("ArrowRight", true, false, false, 0);
    d.key("KeyX", true, false, false, 0);
    // Takes the two presses away, so that the events checked below are the releases alone.
    poll(d);
    d.release_keys();
    auto e = poll(d);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, Type::KeyUp);
    EXPECT_EQ(e[1].type, Type::KeyUp);
}

TEST_F(WebDisplayTest, FingersTakeTheLowestFreePointThroughTheLetterbox) {
    // The height allows a scale of 1000 / 480, about 2.08, and the picture takes 2. What is left
    // over is split evenly: (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20.
    WebDisplay d(Platform::Android);
    // 1400 x 1000 device pixels: the picture at twice its size, 60 pixels in from the left, 20 from the top.
    EXPECT_EQ(d.layout(1400, 1000), (Letterbox{60, 20, 1280, 960}));
    // Fingers 10 to 13 take points 0 to 3. The x is chosen to map back to the finger's number: for
    // finger 10, (80 - 60) / 2 = 10.
    for (int id = 10; id < 15; ++id) d.finger(id, Phase::Down, 60 + 2 * id, 20);  // the fifth is ignored
    d.finger(11, Phase::Up, 1340, 980);
    d.finger(20, Phase::Down, 700, 500);  // takes the point finger 11 left
    // A position outside the picture is not clamped: (0 - 60) / 2 = -30 and (0 - 20) / 2 = -10.
    d.finger(20, Phase::Move, 0, 0);
    d.finger(99, Phase::Move, 5, 5);  // a finger that has no point
    EXPECT_EQ(poll(d), (std::vector{touch(Type::TouchDown, 0, 10, 0), touch(Type::TouchDown, 1, 11, 0),
                                    touch(Type::TouchDown, 2, 12, 0), touch(Type::TouchDown, 3, 13, 0),
                                    touch(Type::TouchUp, 1, 640, 480), touch(Type::TouchDown, 1, 320, 240),
                                    touch(Type::TouchMove, 1, -30, -10)}));
}

TEST_F(WebDisplayTest, TheMouseIsPointZeroOnlyOnTheAndroidPlatform) {
    WebDisplay desktop(Platform::Desktop);
    desktop.layout(640, 480);
    desktop.mouse(Phase::Down, 600, 240);
    EXPECT_TRUE(poll(desktop).empty());

    WebDisplay android(Platform::Android);
    // At exactly the picture's size the scale is 1 and there are no borders, so positions come
    // through unchanged.
    android.layout(640, 480);
    android.mouse(Phase::Move, 1, 1);  // no button held: nothing
    android.mouse(Phase::Down, 600, 240);
    android.finger(1, Phase::Down, 100, 100);  // point 0 is the mouse's
    android.mouse(Phase::Move, 610, 250);
    android.mouse(Phase::Up, 610, 250);
    EXPECT_EQ(poll(android), (std::vector{touch(Type::TouchDown, 0, 600, 240), touch(Type::TouchDown, 1, 100, 100),
                                          touch(Type::TouchMove, 0, 610, 250), touch(Type::TouchUp, 0, 610, 250)}));
}

TEST_F(WebDisplayTest, ControllersButtonsAndStickAsTheArrowsAndLetGoWhenUnplugged) {
    WebDisplay d(Platform::Desktop);
    // Controller 1: connected, south held, the d-pad's left held, the stick pushed up.
    g_pads = {};
    // Nine floats in is the second controller, which shows that the first slot may be empty.
    // Within a controller, 0 is the connected flag, 1 south, 2 east, 5 the d-pad's left and 8 the
    // stick's vertical axis, negative for up.
    float* pad = &g_pads[9];
    pad[0] = 1;
    pad[1] = 1;
    pad[5] = 1;
    pad[8] = -0.9f;
    // Controllers send no events of their own. Each poll compares their state with that of the
    // poll before and reports the differences as keys.
    EXPECT_EQ(poll(d), (std::vector{key(Key::Z, true), key(Key::Left, true), key(Key::Up, true)}));
    EXPECT_TRUE(poll(d).empty()) << "a button still held is no new press";
    pad[1] = 0;  // south let go, east pressed
    pad[2] = 1;
    EXPECT_EQ(poll(d), (std::vector{key(Key::Z, false), key(Key::X, true)}));
    // Only the connected flag is cleared. East, left and the stick keep their values, yet all
    // three keys must be let go: X, Left and Up.
    pad[0] = 0;  // unplugged
    const auto e = poll(d);
    EXPECT_EQ(e.size(), 3u);
    for (const auto& ev : e) EXPECT_EQ(ev.type, Type::KeyUp);
}

TEST_F(WebDisplayTest, TheCaptionGoesToThePageOnlyWhenItChangesAndAMessageTakesTheKeyboard) {
    WebDisplay d(Platform::Desktop);
    Picture p;
    g_caption.clear();
    d.present(p, "Vorlumen", nullptr);
    EXPECT_EQ(g_caption, "Vorlumen");
    // Overwrites the record with a marker, which survives only if the second present makes no
    // caption call.
    g_caption = "unchanged";
    d.present(p, "Vorlumen", nullptr);
    EXPECT_EQ(g_caption, "unchanged");
    d.key("KeyZ", true, false, false, 0);
    // Drops the press of Z, which stays held, so the release that the message causes is the only
    // event left to see.
    poll(d);
    d.show_message("Vorlumen", "loser!");
    EXPECT_EQ(g_message, "loser!");
    EXPECT_TRUE(d.message_open());
    EXPECT_EQ(poll(d), (std::vector{key(Key::Z, false)})) << "the message takes the keyboard";
    d.close_message();
    EXPECT_FALSE(d.message_open());
}

}  // namespace
}  // namespace vl
