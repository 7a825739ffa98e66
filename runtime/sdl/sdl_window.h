// The SDL window: shows the 640 x 480 picture scaled by the largest whole
// multiple that fits, letterboxed, and turns keyboard, controller, touch and
// (on the android platform) mouse events into the game's input.
#pragma once

#include <memory>
#include <string>

#include "runtime/assets.h"
#include "runtime/options.h"
#include "runtime/platform.h"

namespace vl {

// Opens the window as the options ask (--fullscreen, --scale, the platform,
// --no-focus-pause); on failure returns nullptr and sets `error` to one line.
std::unique_ptr<Display> open_sdl_window(const Options& options, const Assets& assets, std::string& error);

}  // namespace vl
