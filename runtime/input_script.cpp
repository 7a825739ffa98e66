// Input scripts: parsing one event a line, every mistake reported with its
// file and line; and writing events back as lines.
#include "runtime/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/real_text.h"
#include "runtime/text.h"

namespace vl {

void apply(Input& input, const ScriptEvent& e) {
    switch (e.type) {
        case ScriptEvent::Type::KeyDown: input.press(e.key); break;
        case ScriptEvent::Type::KeyUp: input.release(e.key); break;
        case ScriptEvent::Type::TouchDown: input.touch_down(e.touch, e.x, e.y); break;
        case ScriptEvent::Type::TouchMove: input.touch_move(e.touch, e.x, e.y); break;
        case ScriptEvent::Type::TouchUp:
            input.touch_move(e.touch, e.x, e.y);
            input.touch_up(e.touch);
            break;
    }
}

namespace {

std::string shortest(double v) {
    char buf[32];
    auto [end, ec] = real_to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : "0";
}

}  // namespace

std::string script_line(const ScriptEvent& e) {
    std::string line = std::to_string(e.frame) + ' ';
    switch (e.type) {
        case ScriptEvent::Type::KeyDown:
        case ScriptEvent::Type::KeyUp:
            line += kKeyNames[static_cast<std::size_t>(e.key)];
            line += e.type == ScriptEvent::Type::KeyDown ? " down" : " up";
            break;
        case ScriptEvent::Type::TouchDown:
        case ScriptEvent::Type::TouchMove:
        case ScriptEvent::Type::TouchUp:
            line += "touch " + std::to_string(e.touch) + ' ' + shortest(e.x) + ' ' + shortest(e.y);
            line += e.type == ScriptEvent::Type::TouchDown ? " down"
                    : e.type == ScriptEvent::Type::TouchMove ? " move"
                                                             : " up";
            break;
    }
    return line;
}

namespace {

// Frames are capped well below the counter's limit so that a tap's up on
// FRAME + 1 can never wrap around.
constexpr std::uint64_t kMaxFrame = 1'000'000'000'000ull;

// No event line comes near this, and it leaves a comment plenty of room.
constexpr std::size_t kMaxLine = 4096;

// A script of events for every frame of a few days' play; a file larger than
// this is not an input script.
constexpr std::uintmax_t kMaxScriptBytes = 256ull << 20;

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool parse_real(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto [end, ec] = real_from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::variant<InputScript, ScriptError> InputScript::parse(std::string_view text, std::string_view file) {
    InputScript script;
    auto& events = script.events_;
    std::size_t line_no = 0;
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size()) {
        ++line_no;
        auto fail = [&](const std::string& what) {
            return ScriptError{printable(std::string(file) + ":" + std::to_string(line_no) + ": " + what)};
        };
        // Looked for no further than the longest line allowed, so a file of
        // one endless line is refused as soon as its first bytes are seen.
        const std::size_t nl = text.substr(pos, kMaxLine + 1).find('\n');
        if (nl == text.npos && text.size() - pos > kMaxLine)
            return fail("the line is longer than " + std::to_string(kMaxLine) + " bytes");
        std::string_view line = text.substr(pos, nl);
        pos = nl == text.npos ? text.size() : pos + nl + 1;
        if (auto hash = line.find('#'); hash != line.npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != line.npos) return fail("the line holds a NUL byte");
        auto w = split_words(line);
        if (w.empty()) continue;

        ScriptEvent e;
        {
            std::uint64_t f = 0;
            auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), f);
            if (ec == std::errc::result_out_of_range || (ec == std::errc{} && end == w[0].data() + w[0].size() &&
                                                         f > kMaxFrame))
                return fail("frame " + quoted_word(w[0]) + " is too large");
            if (ec != std::errc{} || end != w[0].data() + w[0].size())
                return fail("'" + quoted_word(w[0]) + "' is not a frame number");
            if (f == 0) return fail("frame 0 does not exist (frame 1 is the first)");
            e.frame = f;
        }
        if (w.size() < 2) return fail("missing a key or 'touch' after the frame number");

        if (w[1] == "touch") {
            if (w.size() < 6) return fail("a touch event is 'FRAME touch N X Y down|move|up'");
            if (w[2].size() != 1 || w[2][0] < '0' || w[2][0] > '3')
                return fail("touch point '" + quoted_word(w[2]) + "' is not 0, 1, 2 or 3");
            e.touch = w[2][0] - '0';
            if (!parse_real(w[3], e.x)) return fail("touch x '" + quoted_word(w[3]) + "' is not a number");
            if (!parse_real(w[4], e.y)) return fail("touch y '" + quoted_word(w[4]) + "' is not a number");
            if (w[5] == "down") e.type = ScriptEvent::Type::TouchDown;
            else if (w[5] == "move") e.type = ScriptEvent::Type::TouchMove;
            else if (w[5] == "up") e.type = ScriptEvent::Type::TouchUp;
            else return fail("touch action '" + quoted_word(w[5]) + "' is not down, move or up");
            if (w.size() > 6) return fail("unexpected '" + quoted_word(w[6]) + "' after the event");
            events.push_back(e);
            continue;
        }

        auto key = key_from_name(w[1]);
        if (!key) return fail("unknown key '" + quoted_word(w[1]) + "' (keys: Z X G Left Right Up Down, or touch)");
        e.key = *key;
        if (w.size() < 3) return fail("missing down, up or tap after key " + quoted_word(w[1]));
        if (w.size() > 3) return fail("unexpected '" + quoted_word(w[3]) + "' after the event");
        if (w[2] == "down" || w[2] == "tap") {
            e.type = ScriptEvent::Type::KeyDown;
            events.push_back(e);
            if (w[2] == "tap") {
                // Its release falls on the next frame, which must be a frame a
                // script can name too (a recorded session writes it out).
                if (e.frame >= kMaxFrame) return fail("frame " + quoted_word(w[0]) + " is too large for a tap");
                ScriptEvent up = e;
                up.type = ScriptEvent::Type::KeyUp;
                up.frame = e.frame + 1;
                events.push_back(up);
            }
        } else if (w[2] == "up") {
            e.type = ScriptEvent::Type::KeyUp;
            events.push_back(e);
        } else {
            return fail("key action '" + quoted_word(w[2]) + "' is not down, up or tap");
        }
    }

    // Lines need not come in frame order; within a frame, the script's order holds.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::variant<InputScript, ScriptError> InputScript::load(const std::string& path) {
    const auto refuse = [&](const std::string& why) { return ScriptError{printable(path) + ": " + why}; };
    // Only a regular file has an end known beforehand: a device or a pipe
    // (/dev/zero, /dev/urandom) could be read for ever. Opened without
    // waiting, so a pipe no one writes is refused too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse("cannot open the input script");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot read the input script: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("is a directory, not an input script");
    if (!S_ISREG(st.st_mode)) return refuse("is not a regular file, so not an input script");
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes)
        return refuse("is " + std::to_string(st.st_size) + " bytes, more than an input script may hold (" +
                      std::to_string(kMaxScriptBytes >> 20) + " MiB)");
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory to read the input script");
    }
    // Read whole or not at all: a file that fails on the way or changes size
    // while it is read is an error, never a script cut short.
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot read the input script: ") + std::strerror(errno));
        if (n == 0) return refuse("cannot read the input script: it shrank while it was read");
        got += static_cast<std::size_t>(n);
    }
    char extra = 0;
    if (::read(fd, &extra, 1) > 0) return refuse("cannot read the input script: it grew while it was read");
    try {
        return parse(text, path);
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory to read the input script");
    }
}

std::size_t InputScript::first_at(std::uint64_t frame) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, std::uint64_t f) { return e.frame < f; });
    return static_cast<std::size_t>(it - events_.begin());
}

}  // namespace vl
