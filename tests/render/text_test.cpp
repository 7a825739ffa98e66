// Text: lines, full-width characters, the zero-width space, prefixes of a
// typing text, measuring, colour and alpha.
#include <gtest/gtest.h>

#include <memory>

#include "fixtures.h"
#include "runtime/text.h"

namespace vl::test {
namespace {

class Text : public ::testing::Test {
protected:
    Font font = block_font();
    std::unique_ptr<Canvas> canvas = std::make_unique<Canvas>();
    // The text drawn in white at (x, y), as art of the top-left 24 x 16.
    std::string drawn(std::string_view text, double x = 1, double y = 0) {
        canvas->begin_frame();
        canvas->draw_text(font, x, y, text);
        return dump(canvas->room_frame(), 0, 0, 24, 16);
    }
};

TEST_F(Text, NewLineStartsALineUnderTheFirstAtTheSameLeft) {
    EXPECT_EQ(drawn("AiA\nA?"),
              "kkkkkkkkkkkkkkkkkkkkkkkk\n"
              "kwwwkwkwwwkkkkkkkkkkkkkk\n"
              "kwwwkwkwwwkkkkkkkkkkkkkk\n"
              "kwwwkwkwwwkkkkkkkkkkkkkk\n"
              "kwwwkwkwwwkkkkkkkkkkkkkk\n"
              "kwwwkwkwwwkkkkkkkkkkkkkk\n"
              "kkkkkkkkkkkkkkkkkkkkkkkk\n"
              "kkkkkkkkkkkkkkkkkkkkkkkk\n"
              "kwwwkwwwkkkkkkkkkkkkkkkk\n"
              "kwwwkwkwkkkkkkkkkkkkkkkk\n"
              "kwwwkwkwkkkkkkkkkkkkkkkk\n"
              "kwwwkwkwkkkkkkkkkkkkkkkk\n"
              "kwwwkwwwkkkkkkkkkkkkkkkk\n"
              "kkkkkkkkkkkkkkkkkkkkkkkk\n"
              "kkkkkkkkkkkkkkkkkkkkkkkk\n"
              "kkkkkkkkkkkkkkkkkkkkkkkk\n");
}

TEST_F(Text, FullWidthCharactersAndTheZeroWidthSpace) {
    // The full-width comma is one character with its own glyph and advance.
    const std::string comma = drawn("A\uFF0CA");
    EXPECT_EQ(comma.substr(25 * 5, 25),  // row 5
              "kwwwkkkkwwkkkwwwkkkkkkkk\n");
    // U+200B draws nothing and moves nothing, though the font has no glyph
    // for it (which would otherwise draw as '?').
    EXPECT_EQ(drawn("A\u200BA\u200B"), drawn("AA"));
    EXPECT_EQ(drawn("\u200B\u200B\nA"), drawn("\nA"));
}

TEST_F(Text, PrefixOfATypingTextNeverDrawsHalfACharacter) {
    const std::string_view line = "A\uFF0C\u200BA";
    // Each prefix a typewriter shows draws exactly its own characters.
    EXPECT_EQ(drawn(text_prefix(line, 1)), drawn("A"));
    EXPECT_EQ(drawn(text_prefix(line, 2)), drawn("A\uFF0C"));
    EXPECT_EQ(drawn(text_prefix(line, 3)), drawn("A\uFF0C"));
    EXPECT_EQ(drawn(text_prefix(line, 4)), drawn(line));
    // A cut through the comma's bytes would show as '?'.
    EXPECT_NE(drawn(line.substr(0, 2)), drawn("A"));
    EXPECT_EQ(drawn(line.substr(0, 2)), drawn("A?"));
}

TEST_F(Text, PositionRoundsLikeAnImage) {
    EXPECT_EQ(drawn("A", 1.5, 0.5), drawn("A", 1, 0));
    EXPECT_EQ(drawn("A", 0.6, -0.4), drawn("A", 1, 0));
    EXPECT_NE(drawn("A", 1.6, 0), drawn("A", 1, 0));
}

TEST_F(Text, ColourAlphaAndClipping) {
    canvas->begin_frame();
    canvas->fill_rect(0, 0, 30, 30, colors::blue);
    canvas->draw_text(font, 0, 0, "A", colors::yellow, 0.5);
    EXPECT_EQ(at(canvas->room_frame(), 0, 1), (Px{128, 128, 127, 255}));
    // Glyphs half off any edge draw their visible part.
    canvas->draw_text(font, -2, -3, "A", colors::red);
    canvas->draw_text(font, 638, 476, "A", colors::red);
    EXPECT_EQ(at(canvas->room_frame(), 0, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(canvas->room_frame(), 639, 479), (Px{255, 0, 0, 255}));
}

TEST_F(Text, MeasuresTheWidestLineAndEveryLine) {
    struct Case {
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {"", 0, 7},        {"A", 4, 7},
        {"AiA", 10, 7},    {"A\nAiA\n", 10, 21},
        {"A\u200BA", 8, 7}, {"A\uFF0C", 12, 7},
        {"\n", 0, 14},     {"x", 4, 7},  // a character the font lacks measures as '?'
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Canvas::text_width(font, k.text), k.width) << k.text;
        EXPECT_EQ(Canvas::text_height(font, k.text), k.height) << k.text;
    }
}

}  // namespace
}  // namespace vl::test
