// The pause menu the window shows over the game's last picture, dimmed:
// Resume, the two volumes, fullscreen, reduced flashing and Quit. It belongs
// to the platform: the game state never sees it, and while it is open no
// frame runs.
#pragma once

#include <optional>

#include "runtime/assets.h"
#include "runtime/canvas.h"
#include "platform/settings.h"

namespace vl {

// What the player presses in the menu: arrows, Z (confirm), X (back).
enum class MenuKey { Up, Down, Left, Right, Confirm, Back };

class PauseMenu {
public:
    enum class Item { Resume, MusicVolume, SoundVolume, Fullscreen, ReduceFlashing, Quit };
    static constexpr int kItems = 6;
    static constexpr int kVolumeStep = 10;
    // What a press asks of the window.
    enum class Outcome { Stay, Resume, Quit, Changed };

    explicit PauseMenu(const Settings& settings) : settings_(settings) {}

    // Up and Down move the highlight (wrapping), Left and Right change the
    // highlighted value, Z chooses (Resume, Quit) or flips an on/off item, X
    // resumes. A change is Changed, at once.
    Outcome press(MenuKey key);
    Item selected() const { return static_cast<Item>(selected_); }
    const Settings& settings() const { return settings_; }
    // The settings changed outside the menu (F4 while paused).
    void set_settings(const Settings& s) { settings_ = s; }

    // The game's picture dimmed with the menu over it. `quit_in`: while Esc is
    // held, the seconds left until the game quits, shown as a countdown.
    Picture draw(const Assets& assets, const Picture& game, std::optional<double> quit_in) const;

private:
    Settings settings_;
    int selected_ = 0;
};

// The game's picture dimmed with "Paused" over it: the window lost focus.
Picture paused_notice(const Assets& assets, const Picture& game);

}  // namespace vl
