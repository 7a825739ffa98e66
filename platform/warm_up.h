// A throwaway game played before the real one starts, so that a host which
// compiles the program's code at first call and optimises it once hot (the
// wasm engines of browsers and node) has done so before the first frame the
// player sees. It runs through its own App, as the real game does (headless,
// seeded, in debug, timed as --bench times, Z tapped every four frames), so
// the same code is warmed; the real game never sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>

#include "platform/app.h"
#include "runtime/assets.h"
#include "runtime/platform.h"

namespace vl {

class WarmUp {
public:
    explicit WarmUp(const Assets& assets);
    ~WarmUp();

    // Plays `n` more frames (a new game after one ends) and says whether the
    // warm-up still wants more.
    bool play(int n);
    std::uint64_t played() const { return played_; }
    bool done() const { return played_ >= kFrames; }

    // Enough frames for the engines to have optimised the frame's code: fewer
    // left frames of the real run's first seconds over 4 ms under node.
    static constexpr std::uint64_t kFrames = 3000;

private:
    void open();

    const Assets& assets_;
    std::ostringstream out_;  // what the throwaway runs print, dropped
    HeadlessDisplay display_{out_};
    std::unique_ptr<App> app_;
    std::uint64_t played_ = 0;
};

}  // namespace vl
