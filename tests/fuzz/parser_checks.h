// What every parse of untrusted input must give, whatever the bytes: the
// randomised tests and the libFuzzer targets hold the input-script and
// command-line parsers to the same checks. A check returns an empty string
// when the parse behaved and says what went wrong otherwise.
//
// An input that is rejected gets one line naming the problem: no line break
// in it, nothing that would move a terminal's cursor or start an escape
// sequence, and (for scripts) the file and a line number that exists. An
// input that is accepted holds only values the game can take, and a script
// written back out line by line reads back to the same events (so a
// recording replays what was played).
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "runtime/input_script.h"
#include "runtime/text.h"

namespace vl::fuzz {

inline constexpr std::string_view kScriptName = "in.txt";

// The first character that would break an error out of its line or play
// tricks on a terminal (a control character or DEL), or npos.
inline std::size_t unprintable_at(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return i;
    }
    return std::string_view::npos;
}

inline std::string check_message(std::string_view m) {
    if (m.empty()) return "the error is empty";
    if (auto i = unprintable_at(m); i != std::string_view::npos)
        return "the error holds control character " + std::to_string(static_cast<unsigned char>(m[i])) +
               " at " + std::to_string(i) + ": " + std::string(m);
    // Escaped already: nothing in it that would not be seen (a zero-width
    // space, a direction override, a byte that is not UTF-8).
    if (printable(m) != m) return "the error holds an invisible character: " + printable(m);
    return {};
}

inline std::string check_script(std::string_view text) {
    auto parsed = InputScript::parse(text, kScriptName);
    if (auto* e = std::get_if<ScriptError>(&parsed)) {
        if (auto bad = check_message(e->message); !bad.empty()) return bad;
        const std::string_view m = e->message;
        // The words it quotes are cut: an error is one short line, whatever the line it names.
        if (m.size() > kScriptName.size() + 400) return "the error is " + std::to_string(m.size()) + " bytes long";
        const std::string prefix = std::string(kScriptName) + ":";
        if (!m.starts_with(prefix)) return "the error does not start with the file name: " + e->message;
        std::size_t line = 0;
        const char* digits = m.data() + prefix.size();
        auto [end, ec] = std::from_chars(digits, m.data() + m.size(), line);
        if (ec != std::errc{} || std::string_view(end, 2) != ": " || end + 2 == m.data() + m.size())
            return "the error is not FILE:LINE: WHAT: " + e->message;
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        if (line < 1 || line > lines)
            return "the error names line " + std::to_string(line) + " of " + std::to_string(lines) + ": " +
                   e->message;
        return {};
    }

    const auto& events = std::get<InputScript>(parsed).events();
    std::string written;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ScriptEvent& e = events[i];
        if (e.frame < 1) return "an event on frame 0";
        if (i > 0 && e.frame < events[i - 1].frame) return "events out of frame order";
        if (static_cast<int>(e.key) >= kKeyCount) return "a key out of range";
        const bool touch = e.type == ScriptEvent::Type::TouchDown || e.type == ScriptEvent::Type::TouchMove ||
                           e.type == ScriptEvent::Type::TouchUp;
        if (touch && (e.touch < 0 || e.touch >= kTouchPoints)) return "touch point " + std::to_string(e.touch);
        if (touch && !(std::isfinite(e.x) && std::isfinite(e.y))) return "a touch position that is not finite";
        written += script_line(e);
        written += '\n';
    }
    auto again = InputScript::parse(written, "written.txt");
    if (auto* e = std::get_if<ScriptError>(&again)) return "a script written back out is rejected: " + e->message;
    if (std::get<InputScript>(again).events() != events) return "a script written back out reads back differently";
    return {};
}

// The option names the program lists in its --help.
inline std::vector<std::string> option_names() {
    std::vector<std::string> names;
    const std::string usage = usage_text();
    for (std::size_t i = usage.find("--"); i != std::string::npos; i = usage.find("--", i + 2)) {
        std::size_t end = i + 2;
        while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-'))
            ++end;
        if (end > i + 2) names.push_back(usage.substr(i, end - i));
    }
    return names;
}

inline std::string check_options(const std::vector<std::string>& args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    auto parsed = parse_options(views);
    if (auto* e = std::get_if<OptionsError>(&parsed)) return check_message(e->message);

    const Options& o = std::get<Options>(parsed);
    if (o.fps < 1 || o.fps > 1000) return "--fps " + std::to_string(o.fps) + " accepted";
    if (o.frames && *o.frames < 1) return "--frames 0 accepted";
    for (const auto& s : o.screenshots) {
        if (s.frame < 1) return "a screenshot of frame 0 accepted";
        if (o.frames && s.frame > *o.frames) return "a screenshot after the last frame accepted";
        if (s.path.empty()) return "a screenshot without a file accepted";
    }
    if ((o.trace_all_kinds || !o.trace_kinds.empty()) && o.trace_path.empty()) return "--trace-kinds without --trace";
    if (o.music_volume < 0 || o.music_volume > 100 || o.sound_volume < 0 || o.sound_volume > 100)
        return "a volume out of range accepted";
    if (o.scale && *o.scale < 1) return "--scale " + std::to_string(*o.scale) + " accepted";
    if (o.practice < 0 || o.practice > 7) return "--practice " + std::to_string(o.practice) + " accepted";
    if (o.autoplay && (o.practice || !o.input_path.empty())) return "--autoplay with --practice or --input accepted";
    if (o.practice && !o.record_path.empty()) return "--practice with --record accepted";
    return {};
}

}  // namespace vl::fuzz
