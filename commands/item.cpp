// item - the ITEM button, its scrolling inventory menu and what the items do.
#include "commands/item.h"

#include <algorithm>
#include <string_view>

#include "commands/button.h"
#include "commands/text.h"

namespace vl {

void Item::create(Game& g) {
    place_button(g, *this, "item", 400);
    g.global.item = {"* Pie", "* Noodles", "* steak", "* Snow", "* hero", "* hero", "* hero", "* hero"};
    g.global.item_select = 0;
    g.global.item_page = 0;
}

void Item::step(Game& g) {
    Global& gl = g.global;
    const Input& in = g.input;

    if (in.pressed(Key::Z) && gl.button == kItemButton && gl.wait == 0 && a == 0 && !draw_item &&
        !gl.item.empty()) {
        open_menu(g, kItemButton, gl.item_select);
        gl.item_page = 1;
        draw_item = true;
    }
    if (draw_item && in.pressed(Key::X) && gl.wait == 0 && a == 0) {
        close_menu(g, gl.item_select);
        gl.item_page = 0;
        draw_item = false;
    }
    // The arrows are taken before Z: a Z pressed with an arrow uses the item
    // the move lands on.
    if (draw_item) {
        const int n = static_cast<int>(gl.item.size());
        const int by = menu_moves(g, {{Key::Down, 1}, {Key::Up, -1}});
        gl.item_select = std::clamp(gl.item_select + by, 1, std::max(n, 1));
        gl.item_page = std::clamp(gl.item_page + by, 1, std::max(n, 1));
    }
    if (draw_item && in.pressed(Key::Z) && gl.wait == 0) {
        gl.p_alp = 0;
        use_item(g);
    }
}

void Item::draw(const Game& g, Canvas& c) const {
    draw_button(g, c, *this, kItemButton);
    const Global& gl = g.global;
    const int p = gl.item_page;
    const int n = static_cast<int>(gl.item.size());
    if (p < 1 || p > n) return;
    // A three-line window on the list: the selected entry large and yellow,
    // its neighbours small and faint above and below.
    const Font& large = g.assets().font("fnt2");
    const Font& small = g.assets().font("item");
    const auto entry = [&](int position) -> const std::string& {
        return gl.item[static_cast<std::size_t>(position - 1)];
    };
    c.draw_text(large, 100, 310, entry(p), colors::yellow, 1);
    if (p >= 2) {
        // With two entries left the one above sits a little lower.
        const double y = (n == 2 && p == 2) ? 280 : 270;
        c.draw_text(small, 120, y, entry(p - 1), colors::white, 0.5);
    }
    if (p < n) c.draw_text(small, 120, 350, entry(p + 1), colors::white, 0.5);
}

void Item::fields(FieldVisitor& v) const {
    v.field("draw_item", draw_item);
    v.field("a", a);
}

namespace {

struct ItemUse {
    std::string_view entry;
    double heal;  // added to both HP and KR; the end-of-frame clamp keeps them in range
    const char* text;
    int text_spd;
};

constexpr ItemUse kItems[] = {
    {"* Noodles", 100, "* It's better to eat dry\nyou recover 100HP", 2},
    {"* steak", 80, "* You eat the steak\n you recover 80HP", 2},
    {"* Snow", 70, "* You eat the Snow\n you recover 70HP", 2},
    {"* hero", 55, "* You restore 55HP", 2},
};

constexpr int kKrCap = 120;

}  // namespace

void use_item(Game& g) {
    Global& gl = g.global;
    const int at = gl.item_select - 1;
    if (at >= 0 && at < static_cast<int>(gl.item.size())) {
        const std::string& entry = gl.item[static_cast<std::size_t>(at)];
        if (entry == "* Pie") {
            gl.HP = gl.max_HP;
            gl.kr = kKrCap;
            spawn_text_item(g, {.x = 80, .y = 280, .text_spd = 5, .fnt = 4, .sound = "voice_menu", .b = 10,
                                .text = "* You have restored all your HP"});
        } else {
            for (const ItemUse& use : kItems) {
                if (entry != use.entry) continue;
                gl.HP += use.heal;
                gl.kr += use.heal;
                spawn_text_item(g, {.x = 80, .y = 280, .text_spd = use.text_spd, .fnt = 4, .sound = "voice_menu",
                                    .b = 10, .text = use.text});
                break;
            }
        }
        g.play_sound("bing", kMenuSoundPriority);
        gl.item.erase(gl.item.begin() + at);
    }
    if (Item* button = g.find<Item>()) button->draw_item = false;
    gl.item_page = 0;
    end_choice(gl, gl.item_select);
}

}  // namespace vl
