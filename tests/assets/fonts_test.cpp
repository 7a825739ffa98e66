// Every text of the game has its glyphs and fits where the game draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/canvas.h"
#include "runtime/text.h"

namespace vl {
namespace {

const Assets& assets() {
    static const Assets a = build_assets();  // built once for the whole binary
    return a;
}

// The flavour lines of the player turns (font 0 at (80, 285)).
const std::vector<std::string> kFlavour = {
    "* The roar of the machine makes you\nirritated it reminds you of those\ndisgusting days",
    "* The former puppet stood in front of you\nwithout saying anythingthen attacked\nyou，",
    "* (try to regain control\ncurrent progress: query)",
    "* (query, can reconnect)\u200B\u200B",
    "* You may be going through such a bad time.",
    "* (connecting...)\u200B",
    "* ......\u200B",
    "* vass ran away",
};

// The results of acts and items (font 4 at (80, 280)).
const std::vector<std::string> kResults = {
    "* vass attack power decreased",
    "* Vass' attack power has become normal",
    "vass，ATK：3 DEF：3 former puppet",
    "vass，ATK：3 DEF：3 Current status:\nCompletely lost connection and \nfully generated autonomous consciousness",
    "* You have restored all your HP",
    "* It's better to eat dry\nyou recover 100HP",
    "* You eat the steak\n you recover 80HP",
    "* You eat the Snow\n you recover 70HP",
    "* You restore 55HP",
};

// The boss's lines (font 5 at (430, 70), over the bubble).
const std::vector<std::string> kBoss = {
    "* found you",
    "* Let's start the game",
    "* Hey...you...",
    "* Don't think that I won't\nrecognize you as you are\nthe first human being who\nhas come here",
    "* Everything you do will\nbe rewarded.",
    ".......",
    "* The magic crystal shards\ntold me everything and\nhelped me get completely\nout of control.",
    "* everything...",
    "* Time to liquidate.",
    "* .......",
    "* ...",
};

// The credits (font 0 at (50, 350), inside the border from (20, 300) to (620, 460)).
const std::vector<std::string> kCredits = {
    "The first phase of the magic vass ends here",
    "Next up are the production staff",
    "AU owner:Tavin",
    "Image maker：Ro",
    "music maker：Kez",
    "game maker:Wrenn",
    "at last",
    "let's end this game",
};

struct Place {
    std::string text;
    const Font* font;
    double x, y;            // where the text starts
    double right, bottom;   // the edges it must stay inside
};

std::vector<Place> places() {
    const Assets& a = assets();
    const Image& bubble = a.image("t_k");
    const Frame& bf = bubble.frames.at(0);
    const double bubble_right = 390 - bubble.xorigin + bf.opaque_right - 4;
    const double bubble_bottom = 50 - bubble.yorigin + bf.opaque_bottom - 4;
    // The box in a player turn: 575 x 128 around (320, 320).
    const double box_right = 320 + 575 / 2.0, box_bottom = 320 + 64;
    std::vector<Place> out;
    for (const auto& t : kFlavour) out.push_back({t, &a.font(0), 80, 285, box_right, box_bottom});
    for (const auto& t : kResults) out.push_back({t, &a.font(4), 80, 280, box_right, box_bottom});
    for (const auto& t : kBoss) out.push_back({t, &a.font(5), 430, 70, std::min(bubble_right, 640.0), bubble_bottom});
    for (const auto& t : kCredits) out.push_back({t, &a.font(0), 50, 350, 615, 455});
    out.push_back({"* You loser", &a.font(6), 100, 360, 640, 480});
    out.push_back({"* go back to your mother's arms and cry", &a.font(6), 100, 400, 640, 480});
    // Menus: FIGHT, ACT (two columns), ITEM, MERCY.
    out.push_back({"* vass", &a.font("fnt2"), 60, 280, 500, box_bottom});
    out.push_back({"* Simple mode", &a.font("fnt2"), 70, 280, 400, box_bottom});
    out.push_back({"* Normal mode", &a.font("fnt2"), 420, 280, box_right, box_bottom});
    out.push_back({"* check", &a.font("fnt2"), 70, 320, box_right, box_bottom});
    for (const char* item : {"* Pie", "* Noodles", "* steak", "* Snow", "* hero"}) {
        out.push_back({item, &a.font("fnt2"), 100, 310, box_right, 350});
        out.push_back({item, &a.font("item"), 120, 350, box_right, box_bottom});
    }
    out.push_back({"* don't try to forgive  = ） ", &a.font("fnt2"), 60, 280, box_right, box_bottom});
    // The status bar: the name line must end before the HP label at 225, and
    // the widest KR number before the "/" that follows its three spaces at 520.
    const Font& name = a.font("name");
    out.push_back({"player   LV 1", &name, 28, 404, 225, 440});
    out.push_back({"119.40", &name, 475, 404, 520.0 + Canvas::text_width(name, "   "), 440});
    out.push_back({"   / 120", &name, 520, 404, 640, 440});
    out.push_back({"[ Z ]", &a.font("choose"), 300, 320, 640, 480});
    out.push_back({"Loser", &a.font("die"), 100, 100, 640, 360});
    return out;
}

TEST(Fonts, EveryCharacterOfEveryTextHasAGlyph) {
    for (const Place& p : places())
        for (char32_t c : to_u32(p.text)) {
            if (c == U'\n') continue;
            EXPECT_TRUE(p.font->glyphs.count(c)) << p.font->name << " lacks U+" << std::hex
                                                 << static_cast<unsigned>(c) << " of \"" << p.text << "\"";
        }
}

TEST(Fonts, EveryFontIsCrispWithTheFallbackAndAnEmptyZeroWidthSpace) {
    for (const Font& f : assets().fonts()) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(f.glyphs.count(U'?'));
        ASSERT_TRUE(f.glyphs.count(U'\u200B'));
        EXPECT_EQ(f.glyph(U'\u200B').advance, 0);
        EXPECT_EQ(f.glyph(U'\u200B').coverage.size(), 0u);
        EXPECT_GT(f.line_height, 0);
        for (const auto& [c, g] : f.glyphs) {
            ASSERT_EQ(g.coverage.size(), static_cast<std::size_t>(g.width * g.height));
            for (auto v : g.coverage) ASSERT_TRUE(v == 0 || v == 255) << f.name << " U+" << std::hex << unsigned(c);
            // Glyphs stay inside their line, so stacked lines never touch.
            EXPECT_LE(g.yoffset + g.height, f.line_height) << f.name << " U+" << std::hex << unsigned(c);
        }
    }
}

TEST(Fonts, EveryTextFitsItsPlace) {
    for (const Place& p : places()) {
        SCOPED_TRACE(p.font->name + ": \"" + p.text + "\"");
        EXPECT_LE(p.x + Canvas::text_width(*p.font, p.text), p.right);
        EXPECT_LE(p.y + Canvas::text_height(*p.font, p.text), p.bottom);
    }
}

TEST(Fonts, LoserIsATitle) {
    const Font& die = assets().font("die");
    EXPECT_GE(Canvas::text_height(die, "Loser"), 3 * Canvas::text_height(assets().font(6), "Loser"));
}

}  // namespace
}  // namespace vl
