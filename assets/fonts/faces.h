// The game's pixel faces and the fonts made from them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/assets.h"

namespace vl::art {

// A face's glyph as drawn: rows of on/off pixels, all of one width.
struct FaceGlyph {
    int width = 0;
    std::vector<std::string> rows;  // '#' on, anything else off
};

// A face's text (see small_face()) read into its glyphs by character.
// Throws std::logic_error on a malformed face, naming the glyph.
std::map<char32_t, FaceGlyph> parse_face(const char* text);

const char* small_face();
const char* medium_face();

// A font from a face: every pixel becomes scale x scale pixels, glyphs are
// `spacing` face pixels apart, lines `line_rows` face pixels apart, and the
// glyph rows start `top` face pixels below the pen. U+200B is added as an
// empty glyph of no advance.
Font make_font(std::string name, int number, const std::map<char32_t, FaceGlyph>& face, int scale, int spacing,
               int line_rows, int top);

// Registers every font of the game.
void add_fonts(Assets& assets);

}  // namespace vl::art
