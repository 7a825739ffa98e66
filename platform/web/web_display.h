// The page's display: the canvas the picture is put on, and the keyboard,
// controllers, fingers and mouse of the page turned into the game's input
// through the same InputMap as the desktop window's.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "runtime/input_map.h"
#include "runtime/platform.h"
#include "runtime/world.h"

namespace vl {

class WebDisplay final : public Display {
public:
    // On the android platform the mouse's left button is touch point 0, as
    // in the desktop window.
    explicit WebDisplay(Platform platform) : platform_(platform) {}

    bool poll(std::vector<ScriptEvent>& events) override;
    void present(const Picture& screen, const std::string& caption, const Image* pointer) override;
    // The page shows the text over the game and the driver holds the frames
    // until the player dismisses it (message_open()).
    void show_message(const std::string& caption, const std::string& text) override;

    // What the page does with a key after the game has seen it.
    enum class KeyUse { Ignored, Used, ToggleFullscreen };
    // A key by its KeyboardEvent.code (its place on the keyboard).
    KeyUse key(std::string_view code, bool down, bool alt, bool repeat, double ms);
    enum class Phase { Down, Move, Up };
    // A finger (its Touch.identifier) or the mouse at a point of the page, in
    // device pixels from its top left.
    void finger(double id, Phase phase, double px, double py);
    void mouse(Phase phase, double px, double py);
    // The page's size in device pixels; returns where the picture goes.
    Letterbox layout(int width, int height);
    // The page lost the keyboard: whatever it held is let go.
    void release_keys() { map_.release_all(pending_); }

    bool message_open() const { return message_open_; }
    void close_message() { message_open_ = false; }

private:
    static constexpr double kFree = -1, kMouse = -2;
    void touch(ScriptEvent::Type type, int slot, double px, double py);
    void poll_pads();

    Platform platform_;
    InputMap map_;
    std::vector<ScriptEvent> pending_;
    Letterbox box_;
    std::array<double, kTouchPoints> slots_{kFree, kFree, kFree, kFree};
    // The controllers as last polled: connected, then the buttons south,
    // east, d-pad up, down, left, right.
    static constexpr int kPads = 4;
    struct Pad {
        bool connected = false;
        std::array<bool, 6> buttons{};
    };
    std::array<Pad, kPads> pads_{};
    std::string caption_;
    bool message_open_ = false;
};

}  // namespace vl
