// zx - the closing credits roll.
#include "screens/zx.h"

#include <array>
#include <string_view>

#include "commands/text.h"

namespace vl {

namespace {

struct CreditLine {
    std::string_view text;
    int threshold;  // cao at or above which a Z press restarts the count
    int blip;       // frames between voice blips
};

constexpr std::array<CreditLine, 8> kLines{{
    {"The first phase of the magic vass ends here", 104, 3},
    {"Next up are the production staff", 88, 3},
    {"AU owner:Tavin", 48, 3},
    {"Image maker：Ro", 48, 5},
    {"music maker：Kez", 50, 3},
    {"game maker:Wrenn", 52, 3},
    {"at last", 34, 3},
    {"let's end this game", 60, 3},
}};

// Line 5 sets the debounce itself on a restarting press, before its box can
// see that press, so the box never takes it and the line comes up again.
constexpr int kSelfDebouncedLine = 5;

}  // namespace

void Zx::create(Game& g) {
    g.global.text_next = 0;
    g.global.wait = 0;
}

// The roll was placed before any box it creates, so it sees each press first:
// its threshold test comes before a box takes the press.
void Zx::step(Game& g) {
    const int k = g.global.text_next;
    const bool z = g.input.pressed(Key::Z);
    if (k >= 0 && k < static_cast<int>(kLines.size())) {
        const CreditLine& line = kLines[static_cast<std::size_t>(k)];
        if (z && cao >= line.threshold) {
            if (k == kSelfDebouncedLine) g.global.wait = 1;
            cao = 0;
        }
        ++cao;
        if (cao == 20)
            spawn_text_talk(g, {.x = 50, .y = 350, .text_spd = 2, .fnt = 0, .sound = "voice_narration", .b = line.blip,
                                .text = line.text});
    }
    if (k == static_cast<int>(kLines.size()) && z) {
        g.show_message("loser!");
        g.end_program();
    }
    if (g.global.wait == 1 && ++wait_time == 3) {
        g.global.wait = 0;
        wait_time = 0;
    }
}

void Zx::draw(const Game&, Canvas& c) const {
    // Five one-pixel outlines, each inset one more: a border 5 pixels thick.
    for (int i = 0; i < 5; ++i) c.outline_rect(20 + i, 300 + i, 620 - i, 460 - i, colors::white);
}

void Zx::fields(FieldVisitor& v) const {
    v.field("cao", cao);
    v.field("wait_time", wait_time);
}

}  // namespace vl
