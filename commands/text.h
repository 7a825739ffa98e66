// text - the text boxes: one typewriter shared by four kinds that differ in
// how they end. `text` is a player turn's flavour line, `text_talk` a line
// of speech (or of the credits), `text_item` an item or act result and
// `text_last` a line that stays until its room is left.
#pragma once

#include <string>
#include <string_view>

#include "commands/t_k.h"  // the bubble that stands behind speech
#include "core/kind.h"

namespace vl {

// The typewriter's fields and rules, the same in every text box.
struct TextBox {
    std::string text;        // the whole text; counted in characters, not bytes
    int text_num = 0;        // characters shown
    int text_spd = 1;        // frames per revealed character
    int timer = 0;           // frames since the last reveal
    Rgb c_color = colors::white;
    int fnt = 0;             // font number
    std::string sound;       // the voice blip
    int b = 0;               // frames between blips; 0 = silent
    int a = 0;               // frames since the last blip

    int length() const;
    bool complete() const { return text_num >= length(); }
    // One typing step: the clock, the blip and the next character.
    void type(Game& g);
    // X completes an unfinished text at once and silences it.
    void complete_on_x(const Game& g);
    void draw_typed(const Game& g, Canvas& c, double x, double y, double alpha) const;
    void text_fields(FieldVisitor& v) const;
};

// The flavour line of a player turn. It fades in (its alpha starts at 0) and
// lives only while the player is on the command bar.
class Text : public Kind<Text>, public TextBox {
public:
    static constexpr KindInfo info{"text"};
    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// A line of speech: Z on the complete line counts it in global.text_next.
class TextTalk : public Kind<TextTalk>, public TextBox {
public:
    static constexpr KindInfo info{"text_talk"};
    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// An item or act result: pins the menus while it types and hands the bar
// back on Z.
class TextItem : public Kind<TextItem>, public TextBox {
public:
    static constexpr KindInfo info{"text_item"};
    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// A line that only types; no key touches it.
class TextLast : public Kind<TextLast>, public TextBox {
public:
    static constexpr KindInfo info{"text_last"};
    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// What every spawn routine copies into its box: the text typed at (x, y),
// `text_spd` frames a character, with the voice `sound` (voice_menu,
// voice_narration or voice_boss) every `b` frames, 0 being silent.
struct TextParams {
    double x;
    double y;
    int text_spd;
    Rgb c_color = colors::white;
    int fnt;
    std::string_view sound;
    int b;
    std::string_view text;
};

// Each creates one box of its kind.
void spawn_text(Game& g, const TextParams& p);
void spawn_text_talk(Game& g, const TextParams& p);
void spawn_text_item(Game& g, const TextParams& p);
void spawn_text_last(Game& g, const TextParams& p);

}  // namespace vl
