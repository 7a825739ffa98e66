// UTF-8 decoding for the typewriter and the text renderer.
#include "runtime/text.h"

namespace vl {

char32_t next_char(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return U'\uFFFD';
    }
    if (pos + extra >= s.size()) {  // truncated sequence
        ++pos;
        return U'\uFFFD';
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = byte(pos + i);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += 1 + extra;
    return cp;
}

std::size_t text_length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) next_char(s, pos);
    return n;
}

std::string_view text_prefix(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < s.size(); ++i) next_char(s, pos);
    return s.substr(0, pos);
}

std::u32string to_u32(std::string_view s) {
    std::u32string out;
    for (std::size_t pos = 0; pos < s.size();) out.push_back(next_char(s, pos));
    return out;
}

std::string to_utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Characters that take no room on a terminal or change how the rest of the
// line reads.
bool invisible(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0xAD || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

// The bytes at `pos` as printable() shows them: a character decoded from its
// bytes (a literal U+FFFD too), or one malformed byte, which decodes to
// U+FFFD from one byte. Overlong forms and code points no character has are
// malformed too. Returns the unit's length in bytes; `cp` is the character,
// or U+FFFD for a malformed byte.
std::size_t shown_unit(std::string_view s, std::size_t pos, char32_t& cp, bool& decoded) {
    const auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        cp = c;
        decoded = c >= 0x20 && c < 0x7f;
        return 1;
    }
    std::size_t next = pos;
    cp = next_char(s, next);
    decoded = !(cp == U'\uFFFD' && next == pos + 1) && cp >= 0x80 && !(cp >= 0xD800 && cp <= 0xDFFF) &&
              cp <= 0x10FFFF && next - pos == (cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u);
    return decoded ? next - pos : 1;
}

}  // namespace

std::string printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        char32_t cp;
        bool decoded;
        const std::size_t n = shown_unit(s, pos, cp, decoded);
        const auto c = static_cast<unsigned char>(s[pos]);
        if (decoded && (c < 0x80 || !invisible(cp))) {
            out.append(s.substr(pos, n));
        } else if (decoded) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 15]);
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        pos += n;
    }
    return out;
}

std::string quoted_word(std::string_view word) {
    // Forty of what printable() shows, a character or a malformed byte each,
    // so that a word of bytes that are not text is cut as short as any.
    constexpr std::size_t kLongest = 40;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kLongest && pos < word.size(); ++i) {
        char32_t cp;
        bool decoded;
        pos += shown_unit(word, pos, cp, decoded);
    }
    if (pos == word.size()) return std::string(word);
    return std::string(word.substr(0, pos)) + "\u2026";
}

std::string shell_word(std::string_view s) {
    const bool plain = !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                         "0123456789_./+-=:,@%") == std::string_view::npos;
    if (plain) return std::string(s);
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

}  // namespace vl
