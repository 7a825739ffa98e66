// Texts are UTF-8 strings counted in characters (code points), not bytes:
// a full-width comma, a zero-width space and a line break each count as one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl {

// Number of characters in a UTF-8 text. Malformed bytes count as one
// character each, so a bad text can never make a typewriter loop forever.
std::size_t text_length(std::string_view s);

// The first n characters of s, never cutting a character in half.
std::string_view text_prefix(std::string_view s, std::size_t n);

// Decodes the character at s[pos], advancing pos past it. Malformed input
// yields U+FFFD and advances by one byte.
char32_t next_char(std::string_view s, std::size_t& pos);

std::u32string to_u32(std::string_view s);
std::string to_utf8(std::u32string_view s);

// s with every control character (line breaks, carriage returns, escapes,
// DEL) and every byte that is not part of a UTF-8 character written as \xNN,
// and every character that shows nothing or reorders what follows (C1
// controls, zero-width spaces and joiners, direction marks and overrides,
// line and paragraph separators, the byte-order mark) as \uNNNN: input
// echoed in a message keeps the message on one line, shows every character
// it holds, and cannot drive the terminal.
std::string printable(std::string_view s);

// A word from the input for a message, cut after 40 characters with "…",
// so that an error quoting it stays one short line.
std::string quoted_word(std::string_view word);

// s as one word of a POSIX shell command: as it is when it holds only
// characters no shell treats specially, otherwise in single quotes.
std::string shell_word(std::string_view s);

}  // namespace vl
