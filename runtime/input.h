// The keys and touch points the game reads, as one frame's snapshot. Real
// events from the window or an input script and the synthetic presses of the
// touch overlay all go through press() and release(), so the game cannot tell
// them apart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl {

enum class Key : std::uint8_t { Z, X, G, Left, Right, Up, Down };
inline constexpr int kKeyCount = 7;
inline constexpr std::array<std::string_view, kKeyCount> kKeyNames{"Z", "X", "G", "Left", "Right", "Up", "Down"};
std::optional<Key> key_from_name(std::string_view name);

inline constexpr int kTouchPoints = 4;

struct Touch {
    bool down = false;
    bool pressed = false;  // went down in this frame
    double x = 0, y = 0;   // screen coordinates, 640 x 480
    bool up_pending = false;  // lifted in the frame it went down: up from the next frame
    bool operator==(const Touch&) const = default;
};

class Input {
public:
    bool held(Key k) const { return keys_[idx(k)].held; }
    bool pressed(Key k) const { return keys_[idx(k)].pressed; }
    bool released(Key k) const { return keys_[idx(k)].released; }

    // A press of a key that is up makes it held and "pressed this frame"; a
    // press of a key already held does nothing (key repeat is not a press).
    void press(Key k);
    // A release of a held key makes it up and "released this frame".
    void release(Key k);

    const Touch& touch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    void touch_down(int i, double x, double y);
    void touch_move(int i, double x, double y);
    void touch_up(int i);

    // Forgets this frame's presses and releases; held keys stay held.
    void begin_frame();

    bool operator==(const Input&) const = default;

private:
    struct KeyState {
        bool held = false, pressed = false, released = false;
        bool operator==(const KeyState&) const = default;
    };
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    std::array<KeyState, kKeyCount> keys_{};
    std::array<Touch, kTouchPoints> touches_{};
};

}  // namespace vl
