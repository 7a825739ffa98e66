// A driver stands between the frame loop and the game, on the platform side:
// a built-in player that presses keys, or practice tools that put an earlier
// state back, hold the game still for a display frame and draw over the
// picture. The game never knows: it sees only key events and its own state.
#pragma once

#include <ostream>
#include <vector>

#include "runtime/input_script.h"

namespace vl {

class Game;
class Canvas;

// The practice keys, as the window saw them this display frame.
struct ToolKeys {
    bool rewind = false;       // held
    bool slow_motion = false;  // pressed: half speed on or off
    bool hit_shapes = false;   // pressed: the outlines on or off
};

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Before the frame begins, with the window's events since the last one
    // (the driver may change them). False shows the game as it stands, without
    // stepping it.
    virtual bool before_frame(Game&, std::vector<ScriptEvent>& /*polled*/, const ToolKeys&) { return true; }
    // After the frame began and its events were gathered, before they are
    // applied and recorded: the driver may add its own.
    virtual void input(const Game&, std::vector<ScriptEvent>& /*events*/) {}
    // Over the finished picture, before it is shown.
    virtual void draw_over(const Game&, Canvas&) const {}
    // After the frame ended; false ends the run.
    virtual bool after_frame(Game&) { return true; }
    // Once, when the run is over.
    virtual void finish(std::ostream&) {}
};

}  // namespace vl
