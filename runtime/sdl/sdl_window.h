// The SDL window: shows the 640 x 480 picture scaled by the largest whole
// multiple that fits, letterboxed, and turns keyboard, touch and (on the
// android platform) mouse events into the game's input.
#pragma once

#include <memory>
#include <string>

#include "runtime/platform.h"
#include "runtime/world.h"

namespace vl {

// Opens the window; on failure returns nullptr and sets `error` to one line.
std::unique_ptr<Display> open_sdl_window(Platform platform, std::string& error);

}  // namespace vl
