// URL parameters and replay headers through the command-line parser.
#include "platform/web/page_options.h"

#include <algorithm>
#include <array>

#include "runtime/text.h"

namespace vl {

namespace {

// The command line's options that make sense in a page, by their parameter name.
constexpr std::array<std::string_view, 8> kParameters{"seed",          "debug", "fps",          "reduce-flashing",
                                                     "mute",          "music-volume", "sound-volume", "platform"};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte; a '%' not
// followed by two hex digits stays as it is.
std::string url_decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::variant<Options, OptionsError> parse(const std::vector<std::string>& args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    return parse_options(views);
}

}  // namespace

PageOptions page_options(std::string_view query, bool touch_device) {
    PageOptions page;
    if (query.starts_with('?')) query.remove_prefix(1);
    std::vector<std::string> args;
    bool platform_given = false;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string name = url_decode(pair.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string_view::npos ? std::nullopt : std::optional(url_decode(pair.substr(eq + 1)));

        if (name == "replay") continue;  // the page fetches it itself
        if (name == "step") {
            auto r = parse({"--frames", value.value_or("")});
            if (auto* e = std::get_if<OptionsError>(&r))
                page.problems.push_back("step: " + e->message.substr(e->message.find(':') + 2));
            else
                page.step = *std::get<Options>(r).frames;
            continue;
        }
        if (std::find(kParameters.begin(), kParameters.end(), name) == kParameters.end()) {
            page.problems.push_back("'" + printable(name) + "' is not a parameter of this page (seed, debug, fps, "
                                    "reduce-flashing, mute, music-volume, sound-volume, platform, replay)");
            continue;
        }
        // A flag with no value is the option alone; anything else is passed
        // on as --name=value, for the parser to accept or refuse.
        std::string arg = "--" + name;
        if (value && !value->empty()) arg += "=" + *value;
        else if (name != "debug" && name != "mute" && name != "reduce-flashing") arg += "=";
        // Each parameter is checked with those before it, so one given twice
        // is refused as on the command line, and a bad one leaves the rest.
        args.push_back(arg);
        const auto checked = parse(args);
        if (const auto* e = std::get_if<OptionsError>(&checked)) {
            page.problems.push_back(e->message);
            args.pop_back();
            continue;
        }
        if (name == "platform") platform_given = true;
    }
    if (touch_device && !platform_given) args.push_back("--platform=android");
    page.options = std::get<Options>(parse(args));
    return page;
}

std::optional<std::string> apply_replay_header(std::string_view text, Options& page) {
    constexpr std::string_view kMark = "# replay: vorlumen ";
    std::optional<std::string_view> line;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view l = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (l.ends_with('\r')) l.remove_suffix(1);
        if (l.starts_with(kMark)) {
            line = l.substr(kMark.size());
            break;
        }
        if (!l.starts_with('#') && !l.empty()) break;  // the header is over
    }
    if (!line) return std::nullopt;
    // The options before --input; the file it names is the one being read.
    std::vector<std::string> args;
    for (std::string_view rest = *line; !rest.empty();) {
        const std::size_t sp = rest.find(' ');
        std::string_view word = rest.substr(0, sp);
        rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
        if (word == "--input") break;
        if (!word.empty()) args.emplace_back(word);
    }
    auto parsed = parse(args);
    if (auto* e = std::get_if<OptionsError>(&parsed)) return "the replay's header: " + e->message;
    const Options& r = std::get<Options>(parsed);
    if (!r.input_path.empty() || !r.trace_path.empty() || !r.record_path.empty() || !r.screenshots.empty() ||
        r.headless || r.frames || r.action != Options::Action::Play)
        return "the replay's header: only --seed, --fps, --platform and --debug may come before --input";
    page.seed = r.seed;
    page.fps = r.fps;
    page.platform = r.platform;
    page.debug = r.debug;
    return std::nullopt;
}

}  // namespace vl
