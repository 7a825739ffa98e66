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
// DEL) written as \xNN, so that input echoed in a message keeps the message
// on one line and cannot drive the terminal.
std::string printable(std::string_view s);

}  // namespace vl
