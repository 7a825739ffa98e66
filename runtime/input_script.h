// Scripted input: key and touch events at fixed frames, read from a text file
// and fed to the world exactly as the window's events are; and written back
// as such a file, line by line, when a played session is recorded.
//
//   # comment                      blank lines and text after '#' are ignored
//   FRAME KEY down|up|tap          KEY one of Z X G Left Right Up Down;
//                                  tap = down on FRAME, up on FRAME + 1
//   FRAME touch N X Y down|move|up touch point N (0 to 3), screen coordinates
//
// An event on frame F is applied after frame F begins, so the handlers of
// frame F see it (a `down` there is "pressed this frame").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/input.h"

namespace vl {

struct ScriptEvent {
    enum class Type { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp };
    std::uint64_t frame = 0;
    Type type = Type::KeyDown;
    Key key = Key::Z;  // key events
    int touch = 0;     // touch events
    double x = 0, y = 0;
    bool operator==(const ScriptEvent&) const = default;
};

// Applies one event to the input state.
void apply(Input& input, const ScriptEvent& e);

// The event as one script line, without its newline, that parse() reads back
// to the very same event (touch coordinates in the shortest form that reads
// back exactly). What --record writes.
std::string script_line(const ScriptEvent& e);

struct ScriptError {
    std::string message;  // "FILE:LINE: what is wrong"
};

class InputScript {
public:
    // Parses a script's text; `file` names it in error messages.
    static std::variant<InputScript, ScriptError> parse(std::string_view text, std::string_view file);
    // Reads and parses a file.
    static std::variant<InputScript, ScriptError> load(const std::string& path);

    // The events of a frame, in the order the script gives them.
    template <class F>
    void each_on(std::uint64_t frame, F&& f) const {
        for (auto i = first_at(frame); i < events_.size() && events_[i].frame == frame; ++i) f(events_[i]);
    }
    void apply_frame(Input& input, std::uint64_t frame) const {
        each_on(frame, [&](const ScriptEvent& e) { apply(input, e); });
    }

    // Every event, ordered by frame and, within a frame, by line.
    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::size_t first_at(std::uint64_t frame) const;
    std::vector<ScriptEvent> events_;
};

}  // namespace vl
