#include "platform/warm_up.h"

#include "runtime/driver.h"
#include "runtime/input_script.h"

namespace vl {
namespace {

// Taps Z every four frames, as a script of `F Z tap` lines would.
class TapZ final : public FrameDriver {
public:
    void input(const Game& g, std::vector<ScriptEvent>& events) override {
        const std::uint64_t f = g.frame();
        if (f % 4 == 0) events.push_back({.frame = f, .type = ScriptEvent::Type::KeyDown, .key = Key::Z});
        if (f % 4 == 1) events.push_back({.frame = f, .type = ScriptEvent::Type::KeyUp, .key = Key::Z});
    }
};

}  // namespace

WarmUp::WarmUp(const Assets& assets) : assets_(assets) { open(); }
WarmUp::~WarmUp() = default;

void WarmUp::open() {
    Options o;
    o.headless = true;
    o.debug = true;
    o.seed = 1;
    o.bench = true;
    auto prepared = App::prepare(o, assets_, out_);
    // Options this plain always prepare; were they ever refused, there is
    // simply nothing to warm.
    if (auto* app = std::get_if<std::unique_ptr<App>>(&prepared)) {
        app_ = std::move(*app);
        app_->set_driver(std::make_unique<TapZ>());
    } else {
        played_ = kFrames;
    }
    out_.str("");
}

bool WarmUp::play(int n) {
    for (int i = 0; i < n && !done(); ++i) {
        ++played_;
        if (!app_->step(display_, nullptr, out_)) open();
        out_.str("");
    }
    return !done();
}

}  // namespace vl
