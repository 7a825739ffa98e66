// Malformed inputs for the parsers: valid scripts and argument lists bent out
// of shape by flipped bytes, spliced tokens, cut and repeated lines, and
// values at and past every limit. Seeded, so a failure repeats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/random.h"

namespace vl::fuzz {

// Shown in a failure so the input can be read and pasted back.
inline std::string escaped(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c >= 0x20 && c < 0x7f) out += ch;
        else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Numbers and words the parsers treat specially, and bytes they must survive.
inline const std::vector<std::string>& tokens() {
    static const std::vector<std::string> t = {
        // frame numbers and their limits
        "0", "1", "2", "60", "999999999999", "1000000000000", "1000000000001", "18446744073709551615",
        "18446744073709551616", "99999999999999999999999", "-1", "+1", "00000000000000000000007", "0x10", " 1",
        // reals
        "1.5", "-0", "1e3", "1e308", "1e309", "-1e309", "4.9e-324", "nan", "NaN", "inf", "-inf", ".5", "5.", "1e",
        // keys, actions, touch
        "Z", "X", "G", "Left", "Right", "Up", "Down", "z", "left", "LEFT", "touch", "0", "3", "4", "-0", "tap",
        "down", "up", "move", "Tap",
        // structure
        "#", " ", "  ", "\t", "\r", "\n", "\r\n", "\n\n",
        // bytes
        std::string(1, '\0'), "\x01", "\x7f", "\xff", "\xc3\xa9", "\xe2\x80\x8b", "\x1b[31m", "\x1b]0;title\x07",
        "\xef\xbb\xbf",
    };
    return t;
}

inline const std::vector<std::string>& option_values() {
    static const std::vector<std::string> v = {
        "0", "1", "2", "30", "60", "100", "101", "1000", "1001", "4294967296", "18446744073709551615",
        "18446744073709551616", "-1", "+5", "1.5", "1e3", "0x10", " 5", "5 ", "", "=", "abc",
        "desktop", "android", "Desktop", "ios", "all", "bone", "bone,gb", "bone,,gb", ",", "bone,", "b-o",
        "5:shot.png", ":shot.png", "5:", "0:shot.png", "99999999999999:shot.png", "shot.png", "a:b:c",
        "/nonexistent/dir/file", ".", "-", "--", "--headless", "a\nb", "line\r", "\x1b[2J", "\x1b]0;x\x07",
        "\xff\xfe", "\xc3\xa9", "\t",
    };
    return v;
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}

    // A whole number in [0, n), or 0 for n = 0.
    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : static_cast<std::size_t>(rng_.integer(0, static_cast<long long>(n) - 1));
    }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }

    // A few random edits of `s`.
    std::string mutate(std::string s) {
        const int edits = static_cast<int>(rng_.integer(1, 5));
        for (int i = 0; i < edits; ++i) {
            const std::size_t at = below(s.size() + 1);
            switch (rng_.integer(0, 6)) {
                case 0:  // one byte becomes any byte
                    if (!s.empty()) s[below(s.size())] = static_cast<char>(rng_.integer(0, 255));
                    break;
                case 1: s.insert(at, pick(tokens())); break;
                case 2: s.insert(at, " " + pick(tokens()) + " "); break;
                case 3: s.erase(at, below(12) + 1); break;
                case 4: {  // a line repeated
                    const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
                    const std::size_t from = start == std::string::npos ? 0 : start + 1;
                    const std::size_t end = s.find('\n', from);
                    s.insert(from, s.substr(from, end == std::string::npos ? std::string::npos : end - from + 1));
                    break;
                }
                case 5: {  // a run of random bytes
                    std::string run(below(6) + 1, ' ');
                    for (char& c : run) c = static_cast<char>(rng_.integer(0, 255));
                    s.insert(at, run);
                    break;
                }
                default: {  // a word replaced by a token
                    const std::size_t b = s.find_first_of(" \n", at);
                    s.replace(at, b == std::string::npos ? std::string::npos : b - at, pick(tokens()));
                    break;
                }
            }
        }
        return s;
    }

    // A line of tokens with no seed behind it.
    std::string token_line() {
        std::string line;
        const std::size_t n = below(8);
        for (std::size_t i = 0; i < n; ++i) line += pick(tokens()) + (rng_.integer(0, 3) ? " " : "");
        return line;
    }

    // An argument list: option names (known ones and not), with values
    // after '=' or as the next argument, or bare values, or random bytes.
    std::vector<std::string> arguments(const std::vector<std::string>& names) {
        std::vector<std::string> args;
        const std::size_t n = below(7);
        for (std::size_t i = 0; i < n; ++i) {
            switch (rng_.integer(0, 9)) {
                case 0: args.push_back(pick(option_values())); break;
                case 1: args.push_back(pick(names) + "=" + pick(option_values())); break;
                case 2: {
                    std::string junk(below(10), ' ');
                    for (char& c : junk) c = static_cast<char>(rng_.integer(1, 255));  // argv holds no NUL
                    args.push_back(junk);
                    break;
                }
                case 3: args.push_back(rng_.integer(0, 1) ? "-h" : "--bogus"); break;
                case 4: args.push_back(pick(names)); break;
                default:
                    args.push_back(pick(names));
                    args.push_back(pick(option_values()));
                    break;
            }
        }
        return args;
    }

private:
    Random rng_;
};

}  // namespace vl::fuzz
