// Command-line parsing. Options take their value as the next argument or
// after '=' (`--fps 30`, `--fps=30`); a single-valued option given twice is
// an error rather than a silent override.
#include "runtime/options.h"

#include <charconv>
#include <set>

#include "runtime/text.h"

namespace vl {

namespace {

// Whole numbers only: no sign, no spaces, no decimals, nothing after.
std::optional<std::uint64_t> parse_count(std::string_view s) {
    std::uint64_t v = 0;
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that is no digit, so "30x" and "1.5" leave end short
    // of the text's end. A number too big for 64 bits sets ec instead.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Frame numbers stop far below the counter's limit (about 500 years at 60
// frames a second), so F + 1 never wraps.
constexpr std::uint64_t kFrameLimit = 1'000'000'000'000ull;

// The empty name is refused too, which is what turns "a,,b" or a trailing comma in --trace-kinds
// into an error.
bool is_kind_name(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The state of one parse. Each step returns false only after fail() has filled error, and
// parse_options relies on that when it dereferences error. A new check must therefore fail through
// fail() and not with a bare false.
struct Parser {
    explicit Parser(const std::vector<std::string_view>& a) : args(a) {}
    // A reference, so the caller's vector has to outlive the parser.
    const std::vector<std::string_view>& args;
    // Shared by the loop in parse_options and by value(), which moves it on when an option's value
    // is an argument of its own.
    std::size_t i = 0;
    Options opt;
    std::set<std::string, std::less<>> seen;
    std::optional<OptionsError> error;

    // Keeps the first error only, and returns false so that a caller can report and give up in one
    // statement.
    bool fail(std::string message) {
        if (!error) error = OptionsError{printable(message)};  // the echoed values stay on the line
        return false;
    }

    // The value of `name`: after '=' in the same argument, or the next one.
    bool value(std::string_view name, std::optional<std::string_view> inline_value, std::string_view& out) {
        // An inline value counts even when it is empty: `--fps=` hands "" to the checks that
        // follow and does not reach for the next argument.
        if (inline_value) {
            out = *inline_value;
        } else if (i + 1 < args.size()) {
            // Stepping i here consumes the value; the loop's own increment then lands on the next
            // option.
            out = args[++i];
        } else {
            return fail(std::string(name) + " needs a value");
        }
        return true;
    }

    // Names are remembered as typed and without any '=' part, so `--fps 30 --fps=60` is caught as
    // a repeat.
    bool once(std::string_view name) {
        if (!seen.insert(std::string(name)).second) return fail(std::string(name) + " is given more than once");
        return true;
    }

    // Reads a whole number from lo to hi, both included. out is written only on success.
    bool count(std::string_view name, std::string_view text, std::uint64_t lo, std::uint64_t hi,
               std::uint64_t& out) {
        auto v = parse_count(text);
        if (!v) return fail(std::string(name) + ": '" + std::string(text) + "' is not a whole number");
        if (*v < lo || *v > hi) {
            // kFrameLimit as the upper bound means "no limit worth naming", so the message gives
            // the lower bound alone: `--frames 0` reports "at least 1", while `--fps 0` reports "1
            // to 1000".
            const std::string range = hi == kFrameLimit ? "at least " + std::to_string(lo)
                                                        : std::to_string(lo) + " to " + std::to_string(hi);
            if (*v > hi && hi == kFrameLimit) return fail(std::string(name) + ": " + std::string(text) + " is too large");
            return fail(std::string(name) + ": " + std::string(text) + " is out of range (" + range + ")");
        }
        out = *v;
        return true;
    }

    // Play stands for "no action chosen yet": the first action option replaces it, and a later one
    // passes only if it asks for the same action.
    bool set_action(Options::Action a, std::string_view name) {
        if (opt.action != Options::Action::Play && opt.action != a)
            return fail(std::string(name) + " cannot be combined with another of --help, --version, "
                                            "--list-assets and --contact-sheet");
        opt.action = a;
        return true;
    }

    // Handles one argument, together with its value if it takes one. The branches check in the
    // order once, value, count and stop at the first failure, so the error names the earliest
    // problem and opt is left unset for that option.
    bool one(std::string_view arg) {
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        // Only the first '=' splits, so `--record=a=b.txt` has the value "a=b.txt". An argument
        // that does not start with "--" stays whole.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        // For options that are on by being there: `--mute=1` is refused, and so is a second
        // `--mute`.
        auto flag = [&]() {
            if (inline_value) return fail(std::string(name) + " takes no value");
            return once(name);
        };
        std::string_view v;
        std::uint64_t n = 0;

        // The assignment in parentheses is meant: it runs only if flag() passed, and its value,
        // true, becomes the result.
        if (name == "--headless") return flag() && (opt.headless = true);
        if (name == "--bench") return flag() && (opt.bench = true);
        if (name == "--debug") return flag() && (opt.debug = true);
        if (name == "--fullscreen") return flag() && (opt.fullscreen = true);
        if (name == "--mute") return flag() && (opt.mute = true);
        if (name == "--no-focus-pause") {
            if (!flag()) return false;
            // Written out because this option stores false: as the last operand of && the
            // assignment would make the result false, a failure with no error set.
            opt.focus_pause = false;
            return true;
        }
        if (name == "--reduce-flashing") return flag() && (opt.reduce_flashing = true);
        if (name == "--scale") {
            if (!once(name) || !value(name, inline_value, v) || !count(name, v, 1, 16, n)) return false;
            // count() has already held n to 1 to 16, so the narrowing loses nothing. The other
            // casts to int below rest on their ranges in the same way.
            opt.scale = static_cast<int>(n);
            return true;
        }
        if (name == "--music-volume" || name == "--sound-volume") {
            // The two volumes share a range but are counted as separate options, since once() goes
            // by name.
            if (!once(name) || !value(name, inline_value, v) || !count(name, v, 0, 100, n)) return false;
            (name == "--music-volume" ? opt.music_volume : opt.sound_volume) = static_cast<int>(n);
            return true;
        }
        // `-h --help` is accepted: the two spellings are separate names to once(), and
        // set_action() lets the same action through twice.
        if (name == "--help" || name == "-h") return flag() && set_action(Options::Action::Help, name);
        if (name == "--version") return flag() && set_action(Options::Action::Version, name);
        if (name == "--list-assets") return flag() && set_action(Options::Action::ListAssets, name);
        if (name == "--frames") {
            if (!once(name) || !value(name, inline_value, v) || !count(name, v, 1, kFrameLimit, n)) return false;
            opt.frames = n;
            return true;
        }
        if (name == "--seed") {
            // Any 64-bit value is a seed, so the range test cannot fail here; only text that
            // parse_count refuses does.
            if (!once(name) || !value(name, inline_value, v) || !count(name, v, 0, UINT64_MAX, n)) return false;
            opt.seed = n;
            return true;
        }
        if (name == "--fps") {
            if (!once(name) || !value(name, inline_value, v) || !count(name, v, 1, 1000, n)) return false;
            opt.fps = static_cast<int>(n);
            return true;
        }
        if (name == "--platform") {
            if (!once(name) || !value(name, inline_value, v)) return false;
            if (v == "desktop") opt.platform = Platform::Desktop;
            else if (v == "android") opt.platform = Platform::Android;
            else return fail("--platform: '" + std::string(v) + "' is not one of desktop, android");
            return true;
        }
        if (name == "--input" || name == "--trace" || name == "--contact-sheet" || name == "--record" ||
            name == "--hashes") {
            if (!once(name) || !value(name, inline_value, v)) return false;
            // check_together() takes an empty path to mean that the option was not given, so
            // `--trace=` must not get through as a path.
            if (v.empty()) return fail(std::string(name) + " needs a file name");
            if (name == "--input") opt.input_path = v;
            else if (name == "--trace") opt.trace_path = v;
            else if (name == "--record") opt.record_path = v;
            else if (name == "--hashes") opt.hashes_path = v;
            else {
                // This option gives both a file and an action, so it also clashes with --help,
                // --version and --list-assets.
                opt.contact_sheet_path = v;
                return set_action(Options::Action::ContactSheet, name);
            }
            return true;
        }
        if (name == "--trace-kinds") {
            if (!once(name) || !value(name, inline_value, v)) return false;
            // Only the whole value "all" has this meaning. In "all,heart" the word is stored as an
            // ordinary kind name.
            if (v == "all") {
                opt.trace_all_kinds = true;
                return true;
            }
            // Each turn takes the text up to the next comma. For "a,bc" the first turn finds the
            // comma at 1 and takes "a", then start is 2, no comma is left, "bc" is taken and the
            // loop breaks. After a trailing comma, start equals the length, which substr allows,
            // and the empty kind is refused.
            for (std::size_t start = 0;;) {
                std::size_t comma = v.find(',', start);
                std::string_view kind = v.substr(start, comma == std::string_view::npos ? v.npos : comma - start);
                if (!is_kind_name(kind))
                    return fail("--trace-kinds: '" + std::string(kind) +
                                "' is not a kind name (letters, digits and '_', separated by commas)");
                opt.trace_kinds.emplace_back(kind);
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            return true;
        }
        if (name == "--screenshot") {
            // There is no once() here, because the option may be repeated; what may not repeat is
            // the file name, checked below.
            if (!value(name, inline_value, v)) return false;
            // The first colon splits, so "12:a:b.png" means frame 12 and the file "a:b.png".
            auto colon = v.find(':');
            if (colon == std::string_view::npos)
                return fail("--screenshot: '" + std::string(v) + "' is not FRAME:FILE.png");
            // The first argument is only the label for messages, so an error points at the frame
            // part of the value.
            if (!count("--screenshot frame", v.substr(0, colon), 1, kFrameLimit, n)) return false;
            std::string_view path = v.substr(colon + 1);
            if (path.empty()) return fail("--screenshot: '" + std::string(v) + "' has no file name");
            for (const auto& s : opt.screenshots)
                if (s.path == path) return fail("--screenshot: '" + std::string(path) + "' is named twice");
            opt.screenshots.push_back({n, std::string(path)});
            return true;
        }
        // No branch matched. A leading dash marks a mistyped option, shown without its '=' part;
        // anything else is a stray argument, shown whole.
        if (arg.starts_with("-")) return fail("unknown option '" + std::string(name) + "' (try --help)");
        return fail("unexpected argument '" + std::string(arg) + "' (try --help)");
    }

    // Rules between options, run once all arguments are read so that their order does not matter:
    // `--trace-kinds all --trace t.json` is as good as the reverse.
    bool check_together() {
        if (!opt.trace_kinds.empty() || opt.trace_all_kinds) {
            if (opt.trace_path.empty()) return fail("--trace-kinds needs --trace FILE");
        }
        // Reading and writing one file at once would replay what is being overwritten.
        if (!opt.record_path.empty() && opt.record_path == opt.input_path)
            return fail("--record: '" + opt.record_path + "' is also the --input script");
        // Without --frames there is no last frame to compare with. With `--frames 100` a
        // screenshot of frame 100 passes and one of frame 101 is an error.
        if (opt.frames) {
            for (const auto& s : opt.screenshots)
                if (s.frame > *opt.frames)
                    return fail("--screenshot: frame " + std::to_string(s.frame) + " comes after --frames " +
                                std::to_string(*opt.frames));
        }
        return true;
    }
};

}  // namespace

// Stops at the first bad argument. one() may move p.i past a value it used, so the loop must go by
// p.i and not by a counter of its own.
std::variant<Options, OptionsError> parse_options(const std::vector<std::string_view>& args) {
    Parser p(args);
    for (; p.i < args.size(); ++p.i)
        if (!p.one(args[p.i])) return *p.error;
    if (!p.check_together()) return *p.error;
    return p.opt;
}

std::variant<Options, OptionsError> parse_options(int argc, char** argv) {
    std::vector<std::string_view> args;
    // Starts at 1 because argv[0] is the program's name. The views point into argv and copy
    // nothing.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_options(args);
}

std::string version_text() { return std::string("vorlumen ") + VORLUMEN_VERSION; }

// The names, ranges and choices here are plain text, not taken from Parser::one, so a change to
// either must be made in both.
std::string usage_text() {
    return "usage: vorlumen [options]\n"
           "Plays Vorlumen in a window, or headless with --headless.\n"
           "\n"
           "  --headless            no window and no sound; frames run as fast as they can and are still drawn\n"
           "  --frames N            stop after frame N (frame 1 is the first frame run)\n"
           "  --bench               time every frame; at the end print the frames per second with and without\n"
           "                        drawing, the slowest frame by its parts and the peak of living entities\n"
           "  --input FILE          scripted input: lines 'FRAME KEY down|up|tap' (KEY one of Z X G Left Right\n"
           "                        Up Down) and 'FRAME touch N X Y down|move|up' (N 0 to 3); '#' starts a comment\n"
           "  --seed N              the random seed (otherwise drawn from the clock and printed)\n"
           "  --debug               the runtime's debug flag\n"
           "  --fullscreen          start in fullscreen (F4 or Alt+Enter toggles it)\n"
           "  --scale N             window size as N times 640 x 480, 1 to 16 (default: the largest that fits)\n"
           "  --music-volume N      music volume, 0 to 100 (default 100)\n"
           "  --sound-volume N      sound effects volume, 0 to 100 (default 100)\n"
           "  --mute                no sound at all\n"
           "  --no-focus-pause      keep playing while the window is in the background\n"
           "  --reduce-flashing     dim the black cuts, soften the background, halve the shakes\n"
           "  --record FILE         write the session's input as an input script (replay it with --input FILE\n"
           "                        and the same --seed)\n"
           "  --fps N               frames per second, 1 to 1000 (default 60)\n"
           "  --platform P          desktop or android (android shows the touch controls; the mouse's left\n"
           "                        button acts as touch point 0)\n"
           "  --trace FILE          write one JSON line per frame\n"
           "  --trace-kinds K,...   also list every living entity of these kinds in the trace ('all' for every kind)\n"
           "  --hashes FILE         write each frame's number and the hash of the whole game state after it\n"
           "  --screenshot F:FILE   write frame F as a PNG (repeatable)\n"
           "  --list-assets         print the images, sounds and fonts and exit\n"
           "  --contact-sheet FILE  write every image with all its frames on one PNG and exit\n"
           "  --help, --version\n"
           "\n"
           "Keys: Z or Enter confirm, X or Shift cancel, arrows move; a controller's south button confirms, its\n"
           "east button cancels, the d-pad and left stick move. F4 or Alt+Enter toggles fullscreen; hold Esc for\n"
           "a second to quit.\n";
}

}  // namespace vl
