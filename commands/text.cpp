// text - the typewriter and the four text boxes.
#include "commands/text.h"

#include <algorithm>

#include "commands/act.h"
#include "commands/item.h"
#include "core/clocks.h"
#include "runtime/text.h"

namespace vl {

namespace {

// Every box is drawn at -26, whatever depth its spawn routine asked for.
constexpr double kTextDepth = -26;

template <class T>
void spawn(Game& g, const TextParams& p) {
    T& t = g.create<T>(p.x, p.y, -10);
    t.text = std::string(p.text);
    t.text_spd = p.text_spd;
    t.c_color = p.c_color;
    t.fnt = p.fnt;
    t.sound = std::string(p.sound);
    t.b = p.b;
}

void pin_menus(Game& g, int a) {
    if (Item* item = g.find<Item>()) item->a = a;
    if (Act* act = g.find<Act>()) act->a = a;
}

}  // namespace

// --- The typewriter ---------------------------------------------------------

int TextBox::length() const { return static_cast<int>(text_length(text)); }

void TextBox::type(Game& g) {
    ++timer;
    if (text_num < length()) {
        ++a;
        if (a == b) {
            g.play_sound(sound, 0);
            a = 0;
        }
        if (timer == text_spd) {
            timer = 0;
            ++text_num;
        }
    }
}

void TextBox::complete_on_x(const Game& g) {
    // One past the length: the whole text shows and the blips stop.
    if (text_num < length() && g.input.pressed(Key::X)) text_num = length() + 1;
}

void TextBox::draw_typed(const Game& g, Canvas& c, double x, double y, double alpha) const {
    const auto shown = static_cast<std::size_t>(std::max(0, text_num));
    c.draw_text(g.assets().font(fnt), x, y, text_prefix(text, shown), c_color, alpha);
}

void TextBox::text_fields(FieldVisitor& v) const {
    v.field("text", text);
    v.field("text_num", text_num);
    v.field("text_spd", text_spd);
    v.field("timer", timer);
    v.field("c_color", c_color);
    v.field("fnt", fnt);
    v.field("sound", sound);
    v.field("b", b);
    v.field("a", a);
}

// --- text: the flavour line ---------------------------------------------------

void Text::create(Game&) {
    depth = kTextDepth;
    alpha = 0;
}

void Text::step(Game& g) {
    const Global& gl = g.global;
    if (!(gl.battle == kMenuSide && gl.select == kNoButton && gl.player == kPlayerOnBar)) {
        // The bar was left: go, and let creat type the line afresh on return.
        if (CreatClock* creat = g.find<CreatClock>()) creat->a = 0;
        g.remove(*this);
        return;
    }
    alpha += 0.01;
    type(g);
    complete_on_x(g);
}

void Text::draw(const Game& g, Canvas& c) const { draw_typed(g, c, x, y, alpha); }

// Its fade-in alpha is the built-in alpha, listed with the other built-ins.
void Text::fields(FieldVisitor& v) const { text_fields(v); }

// --- text_talk: a line of speech ------------------------------------------

void TextTalk::create(Game&) { depth = kTextDepth; }

void TextTalk::step(Game& g) {
    type(g);
    complete_on_x(g);
    Global& gl = g.global;
    if (complete() && g.input.pressed(Key::Z) && gl.wait == 0) {
        ++gl.text_next;
        gl.wait = 1;
        // The turn script times its next line from this press.
        if (g.room() == "fight1")
            if (BattleClocks* battle = g.find<BattleClocks>()) battle->a = 0;
        g.remove(*this);
    }
}

void TextTalk::draw(const Game& g, Canvas& c) const { draw_typed(g, c, x, y, 1); }

void TextTalk::fields(FieldVisitor& v) const { text_fields(v); }

// --- text_item: an item or act result --------------------------------------

void TextItem::create(Game&) { depth = kTextDepth; }

void TextItem::step(Game& g) {
    Global& gl = g.global;
    type(g);
    if (text_num < length()) {
        // While it types, the menus stay pinned and the bar is nobody's.
        pin_menus(g, 1);
        gl.player = kPlayerWaits;
    }
    complete_on_x(g);
    if (complete() && g.input.pressed(Key::Z) && gl.wait == 0) {
        gl.p_alp = 1;
        pin_menus(g, 0);
        gl.select = kNoButton;
        gl.wait = 1;
        gl.player = kPlayerOnBar;
        gl.s_act = 4;
        g.remove(*this);
    }
}

void TextItem::draw(const Game& g, Canvas& c) const { draw_typed(g, c, x, y, 1); }

void TextItem::fields(FieldVisitor& v) const { text_fields(v); }

// --- text_last: a line that stays ---------------------------------------------

void TextLast::create(Game&) { depth = kTextDepth; }

void TextLast::step(Game& g) { type(g); }

void TextLast::draw(const Game& g, Canvas& c) const { draw_typed(g, c, x, y, 1); }

void TextLast::fields(FieldVisitor& v) const { text_fields(v); }

// --- Spawn routines -----------------------------------------------------------

void spawn_text(Game& g, const TextParams& p) { spawn<Text>(g, p); }
void spawn_text_talk(Game& g, const TextParams& p) { spawn<TextTalk>(g, p); }
void spawn_text_item(Game& g, const TextParams& p) { spawn<TextItem>(g, p); }
void spawn_text_last(Game& g, const TextParams& p) { spawn<TextLast>(g, p); }

}  // namespace vl
