// The fonts of the game, made from its pixel faces, and the face reader.
#include "assets/fonts/faces.h"

#include <cstring>
#include <stdexcept>

#include "runtime/text.h"

namespace vl::art {

// Turns a face's text into scaled bitmap fonts: the text is split into glyphs keyed by character,
// each glyph's pixels are enlarged into a coverage map, and the finished fonts go into the
// registry. A malformed face throws while it is being read, before a font is built from it.
std::map<char32_t, FaceGlyph> parse_face(const char* text) {
    std::map<char32_t, FaceGlyph> glyphs;
    FaceGlyph* current = nullptr;
    std::string label;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        std::string line = end ? std::string(p, end) : std::string(p);
        // Without a final newline, this lands on the terminator and ends the loop.
        p = end ? end + 1 : p + line.size();
        if (line.empty()) continue;
        const std::u32string chars = to_u32(line);
        // Counted in code points, so a non-ASCII character between the brackets still makes a
        // three-character header.
        if (chars.size() == 3 && chars[0] == U'[' && chars[2] == U']') {
            if (glyphs.count(chars[1])) throw std::logic_error("face defines glyph '" + line + "' twice");
            // The pointer survives later insertions because std::map never moves its elements.
            current = &glyphs[chars[1]];
            label = line;
            continue;
        }
        if (!current) throw std::logic_error("face row before any glyph: '" + line + "'");
        // The first row fixes the width, in bytes, that the glyph's other rows must match.
        if (current->rows.empty()) current->width = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != current->width)
            throw std::logic_error("glyph " + label + " has rows of different widths");
        current->rows.push_back(line);
    }
    return glyphs;
}

Font make_font(std::string name, int number, const std::map<char32_t, FaceGlyph>& face, int scale, int spacing,
               int line_rows, int top) {
    Font font;
    font.name = std::move(name);
    font.number = number;
    font.line_height = line_rows * scale;
    for (const auto& [c, fg] : face) {
        Glyph g;
        g.width = fg.width * scale;
        g.height = static_cast<int>(fg.rows.size()) * scale;
        g.xoffset = 0;
        g.yoffset = top * scale;
        // A 5-pixel glyph with spacing 1 at scale 2 advances (5 + 1) * 2 = 12 pixels.
        g.advance = (fg.width + spacing) * scale;
        g.coverage.assign(static_cast<std::size_t>(g.width * g.height), 0);
        // Integer division repeats face pixels: at scale 2, output columns 0 and 1 both read face
        // column 0.
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                if (fg.rows[static_cast<std::size_t>(j / scale)][static_cast<std::size_t>(i / scale)] == '#')
                    g.coverage[static_cast<std::size_t>(j * g.width + i)] = 255;
        font.glyphs.emplace(c, std::move(g));
    }
    // Assignment, unlike emplace, also replaces a glyph the face itself defined for this
    // character.
    font.glyphs[U'\u200B'] = Glyph{};
    return font;
}

void add_fonts(Assets& assets) {
    // Both faces are parsed before the first add, so a malformed one leaves no fonts registered.
    const auto small = parse_face(small_face());
    const auto medium = parse_face(medium_face());
    // The narration and menus: the small face doubled.
    assets.add(make_font("font0", 0, small, 2, 1, 12, 1));
    assets.add(make_font("font4", 4, small, 2, 1, 12, 1));
    // The boss speaks in the medium face, which fits its bubble.
    assets.add(make_font("font5", 5, medium, 1, 1, 14, 1));
    assets.add(make_font("font6", 6, small, 2, 1, 12, 1));
    // From here on the fonts share number -1, so only their names tell them apart.
    assets.add(make_font("fnt2", -1, small, 2, 1, 12, 1));
    assets.add(make_font("item", -1, small, 2, 1, 12, 1));
    assets.add(make_font("name", -1, medium, 1, 1, 14, 1));
    assets.add(make_font("choose", -1, small, 3, 1, 12, 1));
    // The game-over title: the medium face six times over.
    assets.add(make_font("die", -1, medium, 6, 1, 14, 1));
}

}  // namespace vl::art
