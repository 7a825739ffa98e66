// What the frame loop needs from the machine: a display that delivers input
// and shows pictures, and a clock that paces frames. The SDL window
// (platform/sdl/) and the headless backend below implement them; the loop
// itself (platform/app.h) is the same for both.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <vector>

#include "runtime/canvas.h"
#include "runtime/input.h"
#include "runtime/driver.h"
#include "runtime/input_script.h"

namespace vl {

// Whether the window is where the player is.
struct WindowState {
    bool focused = true;     // it has the keyboard
    bool minimised = false;  // nothing of it can be seen
    bool menu = false;       // the pause menu is open
};

class Display {
public:
    virtual ~Display() = default;
    // Appends the game input that arrived since the last call, in order: keys
    // and controller buttons as the game's keys, fingers as touch points (the
    // events' frame is left to the caller). Returns false once the player has
    // closed the window.
    virtual bool poll(std::vector<ScriptEvent>& events) = 0;
    // Shows the finished picture with the game's caption and pointer image
    // (nullptr: the game has set none).
    virtual void present(const Picture& screen, const std::string& caption, const Image* pointer) = 0;
    // A modal message box: returns when the player has dismissed it.
    virtual void show_message(const std::string& caption, const std::string& text) = 0;
    virtual WindowState state() const { return {}; }
    // Sleeps until something happens to the window, keeping any input that
    // arrives for the next poll (the last picture is shown again if the window
    // needs it). Returns false once the player has closed the window.
    virtual bool wait() { return true; }
    // True once after the window lost its drawing context (a graphics device
    // that was reset or went away): the off-screen pictures the game drew
    // before then are to be taken as lost with it.
    virtual bool take_context_lost() { return false; }
    // The practice keys since the last call (rewind held, toggles pressed).
    virtual ToolKeys take_tools() { return {}; }
};

// No window: no input but the script, nothing shown, and a message box is a
// line `message: TEXT` on the output, dismissed at once.
class HeadlessDisplay final : public Display {
public:
    explicit HeadlessDisplay(std::ostream& out) : out_(out) {}
    bool poll(std::vector<ScriptEvent>&) override { return true; }
    void present(const Picture&, const std::string&, const Image*) override {}
    void show_message(const std::string&, const std::string& text) override {
        out_ << "message: " << text << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
};

// Where the 640 x 480 picture sits in a window's drawable area: scaled by the
// largest whole multiple that fits (nearest-neighbour, so pixels stay square
// and crisp) and centred, with black bars around it. An area smaller than the
// picture shrinks it to fit instead, keeping its shape.
struct Letterbox {
    int x = 0, y = 0, w = Picture::kWidth, h = Picture::kHeight;
    static Letterbox fit(int area_w, int area_h);
    // A point of the drawable area in the picture's (screen) coordinates.
    double screen_x(double px) const { return (px - x) * Picture::kWidth / w; }
    double screen_y(double py) const { return (py - y) * Picture::kHeight / h; }
    int scale() const { return w / Picture::kWidth; }  // 0 when shrunk
    bool operator==(const Letterbox&) const = default;
};

// The window size, in picture multiples, that a new window gets on a display
// whose usable area is w x h: the largest whole multiple that fits with room
// for the window's title bar, at least 1. On a high-density display the
// picture is then as large on the screen as it would be on an ordinary one.
int fitting_scale(int usable_w, int usable_h);

// The window's and the desktop's icon: the game's heart, scaled by whole
// pixels to size x size (best a multiple of 16) and centred, straight RGBA
// rows.
std::vector<std::uint8_t> icon_pixels(const Assets& assets, int size);

// Monotonic time in nanoseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() = 0;
    // Sleeps (never spins) until now() >= t.
    virtual void sleep_until(std::int64_t t) = 0;
};

// std::chrono::steady_clock and the system's sleep.
class SteadyClock final : public Clock {
public:
    std::int64_t now() override;
    void sleep_until(std::int64_t t) override;
};

// Frames at a fixed rate. Frame n is due at start + n / fps seconds, each
// deadline computed from the start rather than from the previous frame, so
// rounding never accumulates into drift. A frame that is late by less than a
// period starts at once (the next one is still due on the old schedule); a
// frame later than that moves the schedule to now, so a machine that falls
// behind (or a message box that held the loop) slows the game down instead of
// racing through the missed frames.
class FramePacer {
public:
    FramePacer(Clock& clock, int fps) : clock_(clock), fps_(fps) {}
    void start();
    // Waits until the next frame is due.
    void wait();
    // Times the schedule was moved because a frame ran late.
    int resyncs() const { return resyncs_; }

private:
    std::int64_t due(std::int64_t n) const { return start_ + n * 1'000'000'000 / fps_; }
    Clock& clock_;
    int fps_;
    std::int64_t start_ = 0;
    std::int64_t n_ = 0;
    int resyncs_ = 0;
};

}  // namespace vl
