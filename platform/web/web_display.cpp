// The page's display: pictures to the canvas, page events to game input.
#include "platform/web/web_display.h"


#include <optional>
#include <utility>

#include "platform/web/page_calls.h"

namespace vl {

namespace {

std::optional<Control> control_of(std::string_view code) {
    static constexpr std::pair<std::string_view, Control> kCodes[] = {
        {"KeyZ", Control::KeyZ},           {"KeyX", Control::KeyX},
        {"KeyG", Control::KeyG},           {"ArrowLeft", Control::KeyLeft},
        {"ArrowRight", Control::KeyRight}, {"ArrowUp", Control::KeyUp},
        {"ArrowDown", Control::KeyDown},   {"Enter", Control::KeyEnter},
        {"NumpadEnter", Control::KeyPadEnter}, {"ShiftLeft", Control::KeyLeftShift},
        {"ShiftRight", Control::KeyRightShift}, {"Escape", Control::KeyEscape},
        {"F4", Control::KeyF4},
    };
    for (const auto& [name, control] : kCodes)
        if (name == code) return control;
    return std::nullopt;
}

}  // namespace

bool WebDisplay::poll(std::vector<ScriptEvent>& events) {
    poll_pads();
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
}

void WebDisplay::present(const Picture& screen, const std::string& caption, const Image*) {
    // The game's pointer image is the desktop window's cursor; the page keeps
    // the browser's own, which a finger never shows anyway.
    if (caption != caption_) {
        caption_ = caption;
        page_caption(caption_.c_str());
    }
    page_present(screen.rgba.data());
}

void WebDisplay::show_message(const std::string&, const std::string& text) {
    // The message takes the keyboard, as a desktop message box takes the
    // window's focus: what was held is let go.
    map_.release_all(pending_);
    message_open_ = true;
    page_message(text.c_str());
}

WebDisplay::KeyUse WebDisplay::key(std::string_view code, bool down, bool alt, bool repeat, double ms) {
    const auto c = control_of(code);
    if (!c) return code == "Space" ? KeyUse::Used : KeyUse::Ignored;  // the page must not scroll on it
    if (!down) {
        map_.key_up(*c, pending_);
        return KeyUse::Used;
    }
    const auto action = map_.key_down(*c, alt, repeat, static_cast<std::uint64_t>(ms), pending_);
    return action == InputMap::Action::ToggleFullscreen ? KeyUse::ToggleFullscreen : KeyUse::Used;
}

void WebDisplay::touch(ScriptEvent::Type type, int slot, double px, double py) {
    ScriptEvent e;
    e.type = type;
    e.touch = slot;
    e.x = box_.screen_x(px);
    e.y = box_.screen_y(py);
    pending_.push_back(e);
}

// Fingers take the lowest free touch point and keep it until lifted; a fifth
// finger is ignored.
void WebDisplay::finger(double id, Phase phase, double px, double py) {
    int slot = -1;
    for (int i = 0; i < kTouchPoints; ++i)
        if (slots_[i] == id) slot = i;
    if (phase == Phase::Down && slot < 0) {
        for (int i = 0; i < kTouchPoints && slot < 0; ++i)
            if (slots_[i] == kFree) slot = i;
        if (slot < 0) return;
        slots_[slot] = id;
        touch(ScriptEvent::Type::TouchDown, slot, px, py);
    } else if (slot >= 0 && phase == Phase::Move) {
        touch(ScriptEvent::Type::TouchMove, slot, px, py);
    } else if (slot >= 0 && phase == Phase::Up) {
        touch(ScriptEvent::Type::TouchUp, slot, px, py);
        slots_[slot] = kFree;
    }
}

void WebDisplay::mouse(Phase phase, double px, double py) {
    if (platform_ != Platform::Android) return;
    if (phase == Phase::Down && slots_[0] == kFree) {
        slots_[0] = kMouse;
        touch(ScriptEvent::Type::TouchDown, 0, px, py);
    } else if (phase == Phase::Move && slots_[0] == kMouse) {
        touch(ScriptEvent::Type::TouchMove, 0, px, py);
    } else if (phase == Phase::Up && slots_[0] == kMouse) {
        touch(ScriptEvent::Type::TouchUp, 0, px, py);
        slots_[0] = kFree;
    }
}

Letterbox WebDisplay::layout(int width, int height) {
    box_ = Letterbox::fit(width, height);
    return box_;
}

void WebDisplay::poll_pads() {
    // Per controller: connected, the six buttons, then the stick's x and y.
    constexpr int kStride = 9;
    std::array<float, kPads * kStride> state{};
    page_gamepads(state.data(), kPads);
    constexpr Control kButtons[6] = {Control::PadSouth, Control::PadEast,  Control::DpadUp,
                                     Control::DpadDown, Control::DpadLeft, Control::DpadRight};
    for (int p = 0; p < kPads; ++p) {
        const float* s = &state[static_cast<std::size_t>(p * kStride)];
        Pad& pad = pads_[static_cast<std::size_t>(p)];
        if (s[0] == 0) {
            if (pad.connected) map_.release_device(p, pending_);
            pad = Pad{};
            continue;
        }
        pad.connected = true;
        for (int b = 0; b < 6; ++b) {
            const bool held = s[1 + b] != 0;
            if (held == pad.buttons[static_cast<std::size_t>(b)]) continue;
            pad.buttons[static_cast<std::size_t>(b)] = held;
            if (held) map_.pad_down(p, kButtons[b], pending_);
            else map_.pad_up(p, kButtons[b], pending_);
        }
        map_.pad_stick(p, s[7], s[8], pending_);
    }
}

}  // namespace vl
