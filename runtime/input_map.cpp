// Physical controls to game keys.
#include "runtime/input_map.h"

#include <algorithm>
#include <cmath>

#include "runtime/maths.h"

namespace vl {

// Turns keyboard, pad button and stick input into key-down and key-up events for the game,
// appended to `out`. Presses and releases of game keys go through down() and up(), which keep
// held_, the list of device and control pairs now held. Several controls can share a game key, so
// an event goes out only when the key gains its first holder or loses its last. A stick becomes
// four direction controls fed through the same pair, and the release methods empty held_ through
// up(), so the game gets its key-ups.
std::optional<Key> game_key(Control c) {
    switch (c) {
        case Control::KeyZ:
        case Control::KeyEnter:
        case Control::KeyPadEnter:
        case Control::PadSouth: return Key::Z;
        case Control::KeyX:
        case Control::KeyLeftShift:
        case Control::KeyRightShift:
        case Control::PadEast: return Key::X;
        case Control::KeyG: return Key::G;
        case Control::KeyLeft:
        case Control::DpadLeft:
        case Control::StickLeft: return Key::Left;
        case Control::KeyRight:
        case Control::DpadRight:
        case Control::StickRight: return Key::Right;
        case Control::KeyUp:
        case Control::DpadUp:
        case Control::StickUp: return Key::Up;
        case Control::KeyDown:
        case Control::DpadDown:
        case Control::StickDown: return Key::Down;
        case Control::KeyEscape:
        case Control::KeyF4: return std::nullopt;
    }
    return std::nullopt;
}

namespace {

ScriptEvent key_event(Key k, bool down) {
    ScriptEvent e;
    e.type = down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp;
    e.key = k;
    return e;
}

}  // namespace

// Counted afresh from held_ on each call: with Z and Enter both held, Key::Z has 2 holders.
int InputMap::holders(Key k) const {
    return static_cast<int>(std::count_if(held_.begin(), held_.end(), [&](const Held& h) {
        return game_key(h.control) == k;
    }));
}

void InputMap::down(int device, Control c, Events& out) {
    const auto key = game_key(c);
    if (!key) return;
    // A second entry for the same pair would outlive the single erase in up() and leave the key
    // stuck down.
    for (const Held& h : held_)
        if (h.device == device && h.control == c) return;
    // Asked before the new entry is added; afterwards the count could not be 0.
    if (holders(*key) == 0) out.push_back(key_event(*key, true));
    held_.push_back({device, c});
}

void InputMap::up(int device, Control c, Events& out) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.device == device && h.control == c; });
    // pad_stick() relies on this: it calls up() for every direction not wanted, held or not.
    if (it == held_.end()) return;
    // Erased before counting, so holders() sees only the others: with Z and Enter held, lifting Z
    // sends nothing and lifting Enter then sends the key-up.
    held_.erase(it);
    if (const auto key = game_key(c); key && holders(*key) == 0) out.push_back(key_event(*key, false));
}

InputMap::Action InputMap::key_down(Control c, bool alt, bool repeat, std::uint64_t ms, Events& out) {
    // Tested first, so holding F4 or Alt+Enter toggles once.
    if (repeat) return Action::None;
    if (c == Control::KeyF4) return Action::ToggleFullscreen;
    // The Enter of Alt+Enter belongs to the window: it is never held, so its
    // release later lifts nothing either.
    if (alt && (c == Control::KeyEnter || c == Control::KeyPadEnter)) return Action::ToggleFullscreen;
    if (c == Control::KeyEscape) {
        // Only the first press sets the time; another before the release does not restart it.
        if (!escape_since_) escape_since_ = ms;
        return Action::None;
    }
    down(kKeyboard, c, out);
    return Action::None;
}

void InputMap::key_up(Control c, Events& out) {
    if (c == Control::KeyEscape) escape_since_.reset();
    up(kKeyboard, c, out);
}

void InputMap::pad_down(int pad, Control c, Events& out) { down(pad, c, out); }
void InputMap::pad_up(int pad, Control c, Events& out) { up(pad, c, out); }

void InputMap::pad_stick(int pad, double x, double y, Events& out) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    const double r = vl::hypot(x, y);
    auto active = std::find(sticks_active_.begin(), sticks_active_.end(), pad);
    const bool was = active != sticks_active_.end();
    // A reading between the two thresholds keeps the stick's earlier state, so jitter there does
    // not flip it.
    const bool now = r >= kStickOn || (was && r >= kStickOff);
    if (was && !now) sticks_active_.erase(active);
    if (!was && now) sticks_active_.push_back(pad);

    // Eight sectors, as on the touch stick: each arrow covers 67.5 degrees
    // either side of its direction, so the diagonals hold two.
    bool want[4] = {false, false, false, false};  // right, up, left, down
    if (now) {
        // Negated because y grows downwards: (1, -1) gives 45 degrees, which holds right and up,
        // while (0, 1) gives -90, becomes 270 and holds only down.
        double deg = vl::atan2(-y, x) * 180.0 / 3.14159265358979323846;
        if (deg < 0) deg += 360;
        // Right straddles 0 degrees, hence "or" where the others use "and".
        want[0] = deg <= 67.5 || deg >= 292.5;
        want[1] = deg >= 22.5 && deg <= 157.5;
        want[2] = deg >= 112.5 && deg <= 247.5;
        want[3] = deg >= 202.5 && deg <= 337.5;
    }
    constexpr Control kDirs[4] = {Control::StickRight, Control::StickUp, Control::StickLeft, Control::StickDown};
    // Releases first, so a stick swung from one side to the other lets go of
    // the old arrow in the same frame it takes the new one.
    for (int i = 0; i < 4; ++i)
        if (!want[i]) up(pad, kDirs[i], out);
    for (int i = 0; i < 4; ++i)
        if (want[i]) down(pad, kDirs[i], out);
}

void InputMap::release_device(int device, Events& out) {
    // Collected first because up() erases from held_, which must not happen while looping over it.
    std::vector<Control> held;
    for (const Held& h : held_)
        if (h.device == device) held.push_back(h.control);
    for (Control c : held) up(device, c, out);
    // A stick still tilted must reach kStickOn again to count.
    std::erase(sticks_active_, device);
    if (device == kKeyboard) escape_since_.reset();
}

void InputMap::release_all(Events& out) {
    while (!held_.empty()) up(held_.front().device, held_.front().control, out);
    sticks_active_.clear();
    escape_since_.reset();
}

}  // namespace vl
