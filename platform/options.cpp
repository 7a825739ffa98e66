// Command-line parsing. Options take their value as the next argument or
// after '=' (`--fps 30`, `--fps=30`); a single-valued option given twice is
// an error rather than a silent override.
#include "platform/options.h"

#include <charconv>
#include <set>
#include <type_traits>

#include "runtime/text.h"

namespace vl {

namespace {

// Whole numbers only: no sign, no spaces, no decimals, nothing after.
std::optional<std::uint64_t> parse_count(std::string_view s) {
    // A value with digits alone passes, leading zeros included, so "007" gives 7. The empty test
    // comes first because front() needs a character to read.
    std::uint64_t v = 0;
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so for "30fps" `end` points at the
    // 'f' and the text is refused. A number too big for 64 bits sets `ec` and is refused as well.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Frame numbers stop far below the counter's limit (about 500 years at 60
// frames a second), so F + 1 never wraps.
constexpr std::uint64_t kFrameLimit = 1'000'000'000'000ull;

bool is_kind_name(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The state of one parse: the position in the arguments, the options filled so far and the first
// error. Its bool methods return false only after fail() has stored an error, so a caller can pass
// false straight up, and parse_options can read `error` without testing it. A new check must keep
// to that.
struct Parser {
    explicit Parser(const std::vector<std::string_view>& a) : args(a) {}
    // A reference, not a copy: the vector has to outlive the parser.
    const std::vector<std::string_view>& args;
    // Index of the argument being read. value() moves it forward when it takes the next argument,
    // and the loop in parse_options then steps past both.
    std::size_t i = 0;
    Options opt;
    // Names given so far, dashes included and any "=value" left off. It serves once() during the
    // parse and becomes Options::given after it.
    std::set<std::string, std::less<>> seen;
    std::optional<OptionsError> error;

    bool fail(std::string message) {
        // The first error wins; a later one would not replace it. Returning false lets a check end
        // with `return fail(...)`.
        if (!error) error = OptionsError{printable(message)};  // the echoed values stay on the line
        return false;
    }

    // The value of `name`: after '=' in the same argument, or the next one.
    bool value(std::string_view name, std::optional<std::string_view> inline_value, std::string_view& out) {
        // The inline value wins even when it is empty: `--input=` yields an empty text and does
        // not reach for the next argument, so the option's own check decides what empty means.
        if (inline_value) {
            out = *inline_value;
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, and moves `i` onto it so that it is
            // not parsed again as an option.
            out = args[++i];
        } else {
            return fail(std::string(name) + " needs a value");
        }
        return true;
    }

    bool once(std::string_view name) {
        // insert() reports in `second` whether the name was new, so a single call both tests and
        // records it.
        if (!seen.insert(std::string(name)).second) return fail(std::string(name) + " is given more than once");
        return true;
    }

    // Shared by set_count and take_screenshot. Both bounds are inclusive, and `out` is written
    // only on success. `name` is just the start of the message, so it may be longer than the
    // option, as in "--screenshot frame".
    bool count(std::string_view name, std::string_view text, std::uint64_t lo, std::uint64_t hi,
               std::uint64_t& out) {
        auto v = parse_count(text);
        if (!v) return fail(std::string(name) + ": '" + quoted_word(text) + "' is not a whole number");
        if (*v < lo || *v > hi) {
            // kFrameLimit as upper bound is a technical limit, so the message leaves the figure
            // out: `--frames 0` gives "out of range (at least 1)", while `--scale 20` gives "out
            // of range (1 to 16)". A frame number above the limit gets "is too large" instead. The
            // text is known to be all digits by now, so it is echoed without quoted_word.
            const std::string range = hi == kFrameLimit ? "at least " + std::to_string(lo)
                                                        : std::to_string(lo) + " to " + std::to_string(hi);
            if (*v > hi && hi == kFrameLimit) return fail(std::string(name) + ": " + std::string(text) + " is too large");
            return fail(std::string(name) + ": " + std::string(text) + " is out of range (" + range + ")");
        }
        out = *v;
        return true;
    }

    bool set_action(Options::Action a, std::string_view name) {
        // Play is the default and so means that no action was chosen yet. The same action twice is
        // accepted, which lets `-h --help` through, since once() sees those as two different
        // names.
        if (opt.action != Options::Action::Play && opt.action != a)
            return fail(std::string(name) + " cannot be combined with another of --help, --version, "
                                            "--list-assets and --contact-sheet");
        opt.action = a;
        return true;
    }

    bool one(std::string_view arg);
    bool check_together();
};

// --- The options, one row each ------------------------------------------------
//
// A row names the option, says whether it takes a value and whether it may
// be given more than once, and points to what checks the value and stores it
// (`take`, given the parser, the option's name and its value, empty for a
// flag). The parser does the rest alike for every row: "takes no value",
// "needs a value", "is given more than once".

using Take = bool (*)(Parser& p, std::string_view name, std::string_view value);

// `take` is a plain function pointer, so the table can be constexpr. What a row needs beyond the
// three arguments, such as a field or its limits, is baked in as template arguments.
struct OptionRow {
    std::string_view name;
    bool takes_value;
    bool repeatable;
    Take take;
};

// Gives the number type behind a field, so set_count can treat `int` and `std::optional<int>`
// alike: both yield `int`. This general form returns the type itself; the specialization below
// unwraps the optional.
template <class T>
struct Stored {
    using type = T;
};
template <class T>
struct Stored<std::optional<T>> {
    using type = T;
};

// A flag: the field takes `Value`.
template <auto Field, bool Value = true>
bool set_flag(Parser& p, std::string_view, std::string_view) {
    p.opt.*Field = Value;
    return true;
}

// A whole number from `Lo` to `Hi` into the field.
template <auto Field, std::uint64_t Lo, std::uint64_t Hi>
bool set_count(Parser& p, std::string_view name, std::string_view value) {
    std::uint64_t n = 0;
    if (!p.count(name, value, Lo, Hi, n)) return false;
    using Field_t = std::remove_cvref_t<decltype(p.opt.*Field)>;
    // The range check has to come before this cast, because it is what keeps the value within the
    // field's type: the rows that store into an `int` stop at 1000 or lower. A new row needs a
    // `Hi` that its field can hold. Assigning to an optional field also marks it as given.
    p.opt.*Field = static_cast<typename Stored<Field_t>::type>(n);
    return true;
}

// A file name into the field.
template <auto Field>
bool set_file(Parser& p, std::string_view name, std::string_view value) {
    if (value.empty()) return p.fail(std::string(name) + " needs a file name");
    // Copies the text into the field's own string, so the result does not depend on the arguments
    // staying alive.
    p.opt.*Field = value;
    return true;
}

template <Options::Action A>
bool set_action(Parser& p, std::string_view name, std::string_view) {
    return p.set_action(A, name);
}

bool take_platform(Parser& p, std::string_view, std::string_view v) {
    // The match is exact and case-sensitive: "Android" is refused.
    if (v == "desktop") p.opt.platform = Platform::Desktop;
    else if (v == "android") p.opt.platform = Platform::Android;
    else return p.fail("--platform: '" + quoted_word(v) + "' is not one of desktop, android");
    return true;
}

bool take_record(Parser& p, std::string_view name, std::string_view v) {
    // The path is already stored when the next check runs. That does no harm, because a failed
    // parse returns the error and drops the options.
    if (!set_file<&Options::record_path>(p, name, v)) return false;
    // The recording's replay line names it: a line break there would start a
    // line no script can read.
    if (printable(v) != v)
        return p.fail("--record: '" + std::string(v) + "' holds a line break or another invisible character");
    return true;
}

bool take_contact_sheet(Parser& p, std::string_view name, std::string_view v) {
    // The file name is checked first, so an empty one is reported before any clash with another
    // action.
    return set_file<&Options::contact_sheet_path>(p, name, v) && p.set_action(Options::Action::ContactSheet, name);
}

bool take_trace_kinds(Parser& p, std::string_view, std::string_view v) {
    // "all" is special only as the whole value; inside a list, as in "all,x", it is taken as an
    // ordinary kind name.
    if (v == "all") {
        p.opt.trace_all_kinds = true;
        return true;
    }
    // Walks the list one comma at a time. For "ab,cd" the first comma is at 2, giving "ab", and
    // `start` becomes 3; no further comma is found, so the rest, "cd", is the last kind. A
    // trailing or doubled comma leaves an empty piece, which is_kind_name refuses.
    for (std::size_t start = 0;;) {
        std::size_t comma = v.find(',', start);
        std::string_view kind = v.substr(start, comma == std::string_view::npos ? v.npos : comma - start);
        if (!is_kind_name(kind))
            return p.fail("--trace-kinds: '" + quoted_word(kind) +
                          "' is not a kind name (letters, digits and '_', separated by commas)");
        p.opt.trace_kinds.emplace_back(kind);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

bool take_screenshot(Parser& p, std::string_view, std::string_view v) {
    // Splits at the first colon, so the file name may hold more of them: "12:a:b.png" is frame 12
    // and file "a:b.png".
    auto colon = v.find(':');
    if (colon == std::string_view::npos) return p.fail("--screenshot: '" + quoted_word(v) + "' is not FRAME:FILE.png");
    std::uint64_t n = 0;
    if (!p.count("--screenshot frame", v.substr(0, colon), 1, kFrameLimit, n)) return false;
    std::string_view path = v.substr(colon + 1);
    if (path.empty()) return p.fail("--screenshot: '" + std::string(v) + "' has no file name");
    for (const auto& s : p.opt.screenshots)
        if (s.path == path) return p.fail("--screenshot: '" + std::string(path) + "' is named twice");
    // Reached only when the frame, the name and the comparison with earlier requests have passed.
    // Several files may ask for the same frame; one file name may not be asked for twice.
    p.opt.screenshots.push_back({n, std::string(path)});
    return true;
}

constexpr bool kFlag = false, kValue = true;
constexpr bool kOnce = false, kRepeatable = true;

// Parser::one searches from the top and stops at the first equal name, so names must be unique. A
// new option needs a row here and, separately, its line in usage_text.
constexpr OptionRow kOptions[] = {
    {"--headless", kFlag, kOnce, set_flag<&Options::headless>},
    {"--bench", kFlag, kOnce, set_flag<&Options::bench>},
    {"--debug", kFlag, kOnce, set_flag<&Options::debug>},
    {"--fullscreen", kFlag, kOnce, set_flag<&Options::fullscreen>},
    {"--mute", kFlag, kOnce, set_flag<&Options::mute>},
    {"--no-focus-pause", kFlag, kOnce, set_flag<&Options::focus_pause, false>},
    {"--reduce-flashing", kFlag, kOnce, set_flag<&Options::reduce_flashing>},
    {"--autoplay", kFlag, kOnce, set_flag<&Options::autoplay>},
    {"--practice", kValue, kOnce, set_count<&Options::practice, 1, 7>},
    {"--scale", kValue, kOnce, set_count<&Options::scale, 1, 16>},
    {"--music-volume", kValue, kOnce, set_count<&Options::music_volume, 0, 100>},
    {"--sound-volume", kValue, kOnce, set_count<&Options::sound_volume, 0, 100>},
    {"--help", kFlag, kOnce, set_action<Options::Action::Help>},
    {"-h", kFlag, kOnce, set_action<Options::Action::Help>},
    {"--version", kFlag, kOnce, set_action<Options::Action::Version>},
    {"--list-assets", kFlag, kOnce, set_action<Options::Action::ListAssets>},
    {"--frames", kValue, kOnce, set_count<&Options::frames, 1, kFrameLimit>},
    {"--seed", kValue, kOnce, set_count<&Options::seed, 0, UINT64_MAX>},
    {"--fps", kValue, kOnce, set_count<&Options::fps, 1, 1000>},
    {"--platform", kValue, kOnce, take_platform},
    {"--input", kValue, kOnce, set_file<&Options::input_path>},
    {"--trace", kValue, kOnce, set_file<&Options::trace_path>},
    {"--hashes", kValue, kOnce, set_file<&Options::hashes_path>},
    {"--contact-sheet", kValue, kOnce, take_contact_sheet},
    {"--record", kValue, kOnce, take_record},
    {"--trace-kinds", kValue, kOnce, take_trace_kinds},
    {"--screenshot", kValue, kRepeatable, take_screenshot},
};

bool Parser::one(std::string_view arg) {
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    // Only arguments starting with "--" are split: `--fps=30` becomes the name "--fps" and the
    // value "30", while `-h=1` stays whole and ends as an unknown option. The first '=' counts, so
    // a value may contain others.
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
    }
    for (const OptionRow& row : kOptions) {
        if (row.name != name) continue;
        std::string_view v;
        if (!row.takes_value && inline_value) return fail(std::string(name) + " takes no value");
        // The repeat test runs before the value is fetched, so `--fps 30 --fps` is reported as
        // given twice and not as lacking a value. Repeatable rows skip once(), so their names
        // enter neither `seen` nor Options::given.
        if (!row.repeatable && !once(name)) return false;
        if (row.takes_value && !value(name, inline_value, v)) return false;
        return row.take(*this, name, v);
    }
    // No row matched. A leading dash marks a mistyped option; anything else is a stray argument,
    // as the program takes none by position.
    if (arg.starts_with("-")) return fail("unknown option '" + quoted_word(name) + "' (try --help)");
    return fail("unexpected argument '" + quoted_word(arg) + "' (try --help)");
}

// Rules between options, run once all arguments are read, so the order on the command line does
// not matter.
bool Parser::check_together() {
    // Every accepted --trace-kinds leaves one of these two set, so together they tell that the
    // option was given.
    if (!opt.trace_kinds.empty() || opt.trace_all_kinds) {
        if (opt.trace_path.empty()) return fail("--trace-kinds needs --trace FILE");
    }
    // Reading and writing one file at once would replay what is being overwritten.
    if (!opt.record_path.empty() && opt.record_path == opt.input_path)
        return fail("--record: '" + opt.record_path + "' is also the --input script");
    // The built-in player presses every key itself, and plays the whole battle.
    if (opt.autoplay && !opt.input_path.empty()) return fail("--autoplay cannot be combined with --input");
    if (opt.autoplay && opt.practice) return fail("--autoplay cannot be combined with --practice");
    // A rewind takes back frames a recording has already written.
    if (opt.practice && !opt.record_path.empty()) return fail("--practice cannot be combined with --record");
    // The last frame itself may be captured: with `--frames 100` a screenshot of frame 100 passes
    // and one of frame 101 fails. Without --frames there is no end to compare with.
    if (opt.frames) {
        for (const auto& s : opt.screenshots)
            if (s.frame > *opt.frames)
                return fail("--screenshot: frame " + std::to_string(s.frame) + " comes after --frames " +
                            std::to_string(*opt.frames));
    }
    return true;
}

}  // namespace

std::variant<Options, OptionsError> parse_options(const std::vector<std::string_view>& args) {
    Parser p(args);
    for (; p.i < args.size(); ++p.i)
        if (!p.one(args[p.i])) return *p.error;
    if (!p.check_together()) return *p.error;
    // Done only after every check has passed, so `given` exists in a successful result alone.
    p.opt.given.insert(p.seen.begin(), p.seen.end());
    return p.opt;
}

// Starts at 1 to skip the program name. The views point into argv, while the returned options hold
// their own strings.
std::variant<Options, OptionsError> parse_options(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_options(args);
}

std::string version_text() { return std::string("vorlumen ") + VORLUMEN_VERSION; }

// Fixed text, not built from kOptions: the limits and defaults written here repeat those in the
// table and in Options, and have to be changed together with them.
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
           "  --debug               a test run: the box shows the frame rate and the turn, and HP and KR\n"
           "                        stay at 120, so the battle cannot be lost\n"
           "  --fullscreen          start in fullscreen (F4 or Alt+Enter toggles it)\n"
           "  --scale N             window size as N times 640 x 480, 1 to 16 (default: the largest that fits)\n"
           "  --music-volume N      music volume, 0 to 100 (default 100)\n"
           "  --sound-volume N      sound effects volume, 0 to 100 (default 100)\n"
           "  --mute                no sound at all\n"
           "  --no-focus-pause      keep playing while the window is in the background\n"
           "  --reduce-flashing     dim the black cuts, soften the background, halve the shakes\n"
           "  --record FILE         write the session's input as an input script (replay it with --input FILE\n"
           "                        and the same --seed)\n"
           "  --autoplay            the built-in player plays the battle (any key takes the controls back);\n"
           "                        headless, it prints a summary at the end\n"
           "  --practice N          practise enemy turn N, 1 to 7, over and over: hold R to rewind, T toggles\n"
           "                        slow motion, H the hit shapes\n"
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
           "east button cancels, the d-pad and left stick move. F4 or Alt+Enter toggles fullscreen. Esc (or a\n"
           "controller's Start) pauses with a menu of the volumes, fullscreen and reduced flashing; hold Esc for\n"
           "a second to quit.\n"
           "\n"
           "Settings: what is changed in play (the volumes, fullscreen, the window's size, reduced flashing) is\n"
           "kept in $XDG_CONFIG_HOME/vorlumen/settings.toml, or ~/.config/vorlumen/settings.toml, and used by\n"
           "every windowed run; an option given on the command line wins for its run and is not saved.\n";
}

}  // namespace vl
