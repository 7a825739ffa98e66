// Key and touch bookkeeping for one frame.
#include "runtime/input.h"

namespace vl {

std::optional<Key> key_from_name(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeyNames[static_cast<std::size_t>(i)] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::press(Key k) {
    auto& s = keys_[idx(k)];
    if (s.held) return;
    s.held = true;
    s.pressed = true;
}

void Input::release(Key k) {
    auto& s = keys_[idx(k)];
    if (!s.held) return;
    s.held = false;
    s.released = true;
}

void Input::touch_down(int i, double x, double y) {
    if (i < 0 || i >= kTouchPoints) return;
    auto& t = touches_[static_cast<std::size_t>(i)];
    if (!t.down) t.pressed = true;
    t.down = true;
    t.up_pending = false;
    t.x = x;
    t.y = y;
}

void Input::touch_move(int i, double x, double y) {
    if (i < 0 || i >= kTouchPoints) return;
    auto& t = touches_[static_cast<std::size_t>(i)];
    t.x = x;
    t.y = y;
}

void Input::touch_up(int i) {
    if (i < 0 || i >= kTouchPoints) return;
    auto& t = touches_[static_cast<std::size_t>(i)];
    // A quick tap that goes down and up between two frames still counts as a
    // touch for the frame it went down in.
    if (t.pressed) {
        t.up_pending = true;
        return;
    }
    t.down = false;
}

void Input::begin_frame() {
    for (auto& s : keys_) s.pressed = s.released = false;
    for (auto& t : touches_) {
        t.pressed = false;
        if (t.up_pending) {
            t.up_pending = false;
            t.down = false;
        }
    }
}

}  // namespace vl
