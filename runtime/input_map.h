// The physical controls a player holds, and how they become the game's keys:
// keyboard keys by their position (so Z and X sit side by side on every
// layout), Enter as Z and Shift as X, a controller's south and east buttons,
// its d-pad and left stick as the arrows; and the window's own keys (F4 and
// Alt+Enter for fullscreen, Esc held for a second to quit), which the game
// never sees.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/input.h"
#include "runtime/input_script.h"

namespace vl {

enum class Control : std::uint8_t {
    // Keyboard keys, by position.
    KeyZ, KeyX, KeyG, KeyLeft, KeyRight, KeyUp, KeyDown,
    KeyEnter, KeyPadEnter, KeyLeftShift, KeyRightShift,
    KeyEscape, KeyF4,
    // A controller's buttons, by position, and its left stick pushed one way.
    PadSouth, PadEast, DpadLeft, DpadRight, DpadUp, DpadDown,
    StickLeft, StickRight, StickUp, StickDown,
};

// The game key a control acts as, if any.
std::optional<Key> game_key(Control c);

// Tracks which controls are held on which device and turns changes into the
// game's key events: a game key is down while any control that acts as it is
// held, so letting go of Enter does not lift a Z that is still held.
class InputMap {
public:
    using Events = std::vector<ScriptEvent>;
    static constexpr int kKeyboard = -1;  // the device of keyboard keys; controllers use their ids

    enum class Action { None, ToggleFullscreen };

    // A key went down; `alt` says whether an Alt key is held, `repeat` that
    // this is the key's auto-repeat (never a press), `ms` the time.
    Action key_down(Control c, bool alt, bool repeat, std::uint64_t ms, Events& out);
    void key_up(Control c, Events& out);

    // A controller's button; `pad` is the controller's id.
    void pad_down(int pad, Control c, Events& out);
    void pad_up(int pad, Control c, Events& out);
    // The controller's left stick at (x, y), each from -1 to 1, y down. Inside
    // the dead zone the stick is at rest; outside it one arrow, or two on the
    // diagonals, is held, as on the touch stick.
    void pad_stick(int pad, double x, double y, Events& out);
    // Everything a device holds is let go: a controller was unplugged, or the
    // keyboard's releases will go to another window.
    void release_device(int device, Events& out);

    // Every control of every device is let go.
    void release_all(Events& out);

    // Whether Esc, still held, went down at least a second before `ms`.
    bool quit_held(std::uint64_t ms) const { return escape_since_ && ms - *escape_since_ >= kQuitHoldMs; }

    // When Esc went down, while it is held.
    std::optional<std::uint64_t> escape_since() const { return escape_since_; }

    static constexpr std::uint64_t kQuitHoldMs = 1000;
    // The stick leaves its rest past kStickOn and returns to it below
    // kStickOff, so a stick resting near the edge of the dead zone does not
    // chatter presses.
    static constexpr double kStickOn = 0.5, kStickOff = 0.35;

private:
    struct Held {
        int device;
        Control control;
    };
    void down(int device, Control c, Events& out);
    void up(int device, Control c, Events& out);
    int holders(Key k) const;

    std::vector<Held> held_;
    std::vector<int> sticks_active_;  // controllers whose stick is out of its rest
    std::optional<std::uint64_t> escape_since_;
};

}  // namespace vl
