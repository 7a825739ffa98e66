// The SDL window: shows the 640 x 480 picture scaled by the largest whole
// multiple that fits, letterboxed, and turns keyboard, controller, touch and
// (on the android platform) mouse events into the game's input.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>

#include "platform/options.h"
#include "runtime/assets.h"
#include "runtime/platform.h"
#include "platform/settings.h"

struct SDL_Window;

namespace vl {

// Opens the window as the options ask (--fullscreen, --scale, the platform,
// --no-focus-pause); on failure returns nullptr and sets `error` to one line.
// What the player should know about how it opened (a --scale too large for
// the display) is one line each on `notes`, when given.
std::unique_ptr<Display> open_sdl_window(const Options& options, const Assets& assets, std::string& error,
                                         std::ostream* notes = nullptr);

// Tells `changed` each time the player changes a setting in the window: in
// the pause menu, by toggling fullscreen or by resizing the window (its
// scale). The window has already acted on it; the sound, the flashing and the
// settings file are the caller's.
void watch_sdl_settings(Display& display, std::function<void(const Settings& before, const Settings& after)> changed);

// For tests of the window on SDL's dummy video driver: the SDL window (to
// read back what it shows) and how many textures and renderers it has made,
// the first ones included. nullopt when `display` is not an SDL window.
struct SdlWindowProbe {
    SDL_Window* window = nullptr;
    int textures_made = 0;
    int renderers_made = 0;
};
std::optional<SdlWindowProbe> probe_sdl_window(const Display& display);
// Makes the window's next n attempts to draw a picture fail, as they do once
// its graphics device is lost (SDL's calls are made, their results ignored).
void fail_sdl_draws(Display& display, int n);

}  // namespace vl
