// The SDL window: shows the 640 x 480 picture scaled by the largest whole
// multiple that fits, letterboxed, and turns keyboard, controller, touch and
// (on the android platform) mouse events into the game's input.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/options.h"
#include "runtime/assets.h"
#include "runtime/platform.h"

struct SDL_Window;

namespace vl {

// Opens the window as the options ask (--fullscreen, --scale, the platform,
// --no-focus-pause); on failure returns nullptr and sets `error` to one line.
std::unique_ptr<Display> open_sdl_window(const Options& options, const Assets& assets, std::string& error);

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
