// The pause menu: its choices, and its picture in the game's own box, fonts
// and colours (white on black, the highlight yellow with the heart beside it).
#include "platform/pause_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vl {

namespace {

// The game's picture at a third of its brightness, the box's area taken from
// `over` (drawn on black).
Picture dim_under(const Picture& game, const Canvas& over, int x1, int y1, int x2, int y2) {
    Picture out;
    // Both callers finish drawing and call show_view before they pass the canvas in, as this reads
    // its finished screen.
    const Picture& box = over.screen();
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            // Pixels lie row by row, four bytes each, so the pixel at x 2, y 1 starts at byte
            // (kWidth + 2) * 4.
            const std::size_t i = (static_cast<std::size_t>(y) * Picture::kWidth + x) * 4;
            // Both corners belong to the box. Its pixels are copied at full brightness; outside it
            // the division rounds down, so 255 becomes 85 and 2 becomes 0.
            const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            for (int k = 0; k < 3; ++k)
                out.rgba[i + k] = inside ? box.rgba[i + k] : static_cast<std::uint8_t>(game.rgba[i + k] / 3);
            out.rgba[i + 3] = 255;
        }
    }
    return out;
}

// The battle box's look: black, a white frame three pixels thick.
void frame_box(Canvas& c, int x1, int y1, int x2, int y2) {
    c.fill_rect(x1, y1, x2, y2, colors::black);
    // Three nested one-step outlines, each a pixel further in, so the frame grows inward and the
    // box keeps its outer size.
    for (int i = 0; i < 3; ++i) c.outline_rect(x1 + i, y1 + i, x2 - i, y2 - i, colors::white);
}

void centred(Canvas& c, const Font& f, int y, const std::string& text, Rgb color) {
    c.draw_text(f, (Picture::kWidth - Canvas::text_width(f, text)) / 2, y, text, color);
}

const char* on_off(bool b) { return b ? "on" : "off"; }

}  // namespace

PauseMenu::Outcome PauseMenu::press(MenuKey key) {
    // A press that cannot move the value returns Stay, so the window is not told of a change that
    // did not happen. From 95, Right gives 105, clamped to 100, and Changed; a second Right gives
    // Stay.
    auto volume = [&](int& v, int by) {
        const int next = std::clamp(v + by, 0, 100);
        if (next == v) return Outcome::Stay;
        v = next;
        return Outcome::Changed;
    };
    auto flip = [](bool& b) {
        b = !b;
        return Outcome::Changed;
    };
    switch (key) {
        // kItems is added before the remainder because -1 % 6 is -1 in C++, not 5. From item 0
        // this gives (0 + 5) % 6 = 5, the last item.
        case MenuKey::Up: selected_ = (selected_ + kItems - 1) % kItems; return Outcome::Stay;
        case MenuKey::Down: selected_ = (selected_ + 1) % kItems; return Outcome::Stay;
        case MenuKey::Back: return Outcome::Resume;
        case MenuKey::Left:
        case MenuKey::Right: {
            // The direction matters for the volumes only; on an on/off item Left and Right both
            // flip it.
            const int by = key == MenuKey::Left ? -kVolumeStep : kVolumeStep;
            switch (selected()) {
                case Item::MusicVolume: return volume(settings_.music_volume, by);
                case Item::SoundVolume: return volume(settings_.sound_volume, by);
                case Item::Fullscreen: return flip(settings_.fullscreen);
                case Item::ReduceFlashing: return flip(settings_.reduce_flashing);
                default: return Outcome::Stay;
            }
        }
        case MenuKey::Confirm:
            // Confirm on a volume does nothing, as its value moves with Left and Right.
            switch (selected()) {
                case Item::Resume: return Outcome::Resume;
                case Item::Quit: return Outcome::Quit;
                case Item::Fullscreen: return flip(settings_.fullscreen);
                case Item::ReduceFlashing: return flip(settings_.reduce_flashing);
                default: return Outcome::Stay;
            }
    }
    return Outcome::Stay;
}

Picture PauseMenu::draw(const Assets& assets, const Picture& game, std::optional<double> quit_in) const {
    // The menu's box, corners included: 340 pixels across and 280 down.
    constexpr int x1 = 150, y1 = 100, x2 = 489, y2 = 379;
    constexpr int left = 200, right = 450, top = 160, step = 30;
    Canvas c;
    c.begin_frame();
    frame_box(c, x1, y1, x2, y2);
    const Font& font = assets.font("fnt2");
    centred(c, font, 118, "Paused", colors::white);
    // Labels and values follow the order of PauseMenu::Item, since selected_ is both the row drawn
    // here and the Item that press() acts on. A new item needs the enum, kItems and both arrays
    // changed together.
    const std::string labels[kItems] = {"Resume",     "Music volume",    "Sound volume",
                                        "Fullscreen", "Reduce flashing", "Quit"};
    const std::string values[kItems] = {"",
                                        std::to_string(settings_.music_volume),
                                        std::to_string(settings_.sound_volume),
                                        on_off(settings_.fullscreen),
                                        on_off(settings_.reduce_flashing),
                                        ""};
    for (int i = 0; i < kItems; ++i) {
        const Rgb color = i == selected_ ? colors::yellow : colors::white;
        // Rows are 30 pixels apart: item 2 is at 160 + 2 * 30 = 220, and the last at 310, clear of
        // the line at 345.
        const int y = top + i * step;
        c.draw_text(font, left, y, labels[i], color);
        // Values end at `right` whatever their width, so "100" and "on" line up on that side.
        if (!values[i].empty()) c.draw_text(font, right - Canvas::text_width(font, values[i]), y, values[i], color);
    }
    // Without the image the menu is still usable, as the yellow row alone marks the choice.
    if (const Image* heart = assets.find_image("soul")) {
        const Frame& f = heart->frames.front();
        const double y = top + selected_ * step + (font.line_height - f.height) / 2 + heart->yorigin;
        c.draw_image(*heart, 0, left - 24 + heart->xorigin, y, 1, 1, 0, colors::red);
    }
    if (quit_in) {
        // Counted down in tenths of a second, never showing 0 before the end.
        const int tenths = std::max(1, static_cast<int>(std::ceil(*quit_in * 10)));
        // Whole tenths are split by integer arithmetic: 0.31 seconds left is rounded up to 4
        // tenths and shown as "0.4", and 14 tenths as "1.4".
        const std::string t = "Quitting in " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
        centred(c, font, 345, t, colors::red);
    } else {
        centred(c, font, 345, "Hold Esc to quit", {128, 128, 128});
    }
    c.show_view(View{});
    return dim_under(game, c, x1, y1, x2, y2);
}

Picture paused_notice(const Assets& assets, const Picture& game) {
    // A smaller box with the same steps as PauseMenu::draw, but no items, as there is nothing to
    // choose.
    constexpr int x1 = 230, y1 = 205, x2 = 409, y2 = 274;
    Canvas c;
    c.begin_frame();
    frame_box(c, x1, y1, x2, y2);
    centred(c, assets.font("fnt2"), 228, "Paused", colors::white);
    c.show_view(View{});
    return dim_under(game, c, x1, y1, x2, y2);
}

}  // namespace vl
