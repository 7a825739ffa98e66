// The window when its graphics device is lost or reset, on SDL's dummy video
// driver (SDL's software renderer drawing into the window's pixels, read back
// here): SDL's reset events, draws that start failing, a rebuild that fails
// too, and the whole game playing through all of them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "dummy_window.h"
#include "platform/app.h"
#include "platform/sdl/sdl_window.h"
#include "runtime/state_hash.h"
#include "screens/sur.h"
#include "support/app.h"
#include "support/session.h"

namespace vl {
namespace {

// A picture no two pixels of a row alike, with red and blue apart, so a
// picture shown with its channels swapped or its rows shifted is caught.
Picture pattern(int seed) {
    Picture p;
    for (int y = 0; y < Picture::kHeight; ++y)
        for (int x = 0; x < Picture::kWidth; ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * Picture::kWidth + x) * 4];
            px[0] = static_cast<std::uint8_t>(x + seed);
            px[1] = static_cast<std::uint8_t>(y * 3 + seed);
            px[2] = static_cast<std::uint8_t>(x / 3 + y + 101 * seed);
            px[3] = 255;
        }
    return p;
}

class SdlDeviceTest : public test::DummyWindowTest {
protected:
    SdlWindowProbe probe() const { return *probe_sdl_window(*window); }

    // The window's pixels, as the player would see them.
    SDL_Surface* surface() const { return SDL_GetWindowSurface(probe().window); }

    // Where the window first differs from `p` in its letterbox, black bars
    // around it; empty when it shows it.
    std::string differs(const Picture& p) const {
        SDL_Surface* s = surface();
        if (!s) return std::string("no window surface: ") + SDL_GetError();
        const Letterbox box = Letterbox::fit(s->w, s->h);
        SDL_LockSurface(s);
        std::string where;
        for (int y = 0; y < s->h && where.empty(); ++y)
            for (int x = 0; x < s->w && where.empty(); ++x) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel, s->format, &r, &g, &b);
                const std::uint8_t black[3] = {0, 0, 0};
                const std::uint8_t* want = black;
                if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) {
                    const int px = static_cast<int>(box.screen_x(x)), py = static_cast<int>(box.screen_y(y));
                    want = &p.rgba[(static_cast<std::size_t>(py) * Picture::kWidth + px) * 4];
                }
                if (r != want[0] || g != want[1] || b != want[2]) {
                    // Built piecewise: g++ 12 at -O3 misreads "a" + b + "c" as overlapping.
                    std::ostringstream out;
                    out << '(' << x << ", " << y << ") of " << s->w << " x " << s->h << " is " << int{r} << ' '
                        << int{g} << ' ' << int{b} << ", not " << int{want[0]} << ' ' << int{want[1]} << ' '
                        << int{want[2]};
                    where = out.str();
                }
            }
        SDL_UnlockSurface(s);
        return where;
    }

    // What the window shows painted over from outside, so that only a
    // redraw brings the picture back.
    void scribble() const {
        SDL_Surface* s = surface();
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 0, 200));
    }

    void present(const Picture& p) { window->present(p, "", nullptr); }

    void poll() {
        std::vector<ScriptEvent> events;
        EXPECT_TRUE(window->poll(events));
        EXPECT_TRUE(events.empty());
    }
};

struct ResetCase {
    Uint32 event;
    const char* name;
    int textures_made;  // by the reset
};

TEST_F(SdlDeviceTest, AResetShowsTheLastPictureAgainAndTheNextOneAsUsual) {
    const ResetCase cases[] = {
        {SDL_RENDER_TARGETS_RESET, "render targets reset", 0},
        {SDL_RENDER_DEVICE_RESET, "device reset", 1},
    };
    const Picture first = pattern(1), second = pattern(2);
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        present(first);
        ASSERT_EQ(differs(first), "");
        EXPECT_FALSE(window->take_context_lost());
        const SdlWindowProbe before = probe();

        scribble();
        SDL_Event ev{};
        ev.type = c.event;
        SDL_PushEvent(&ev);
        poll();
        EXPECT_EQ(differs(first), "") << "the last picture was not shown again";
        EXPECT_TRUE(window->take_context_lost());
        EXPECT_FALSE(window->take_context_lost()) << "reported once";
        EXPECT_EQ(probe().textures_made - before.textures_made, c.textures_made);
        EXPECT_EQ(probe().renderers_made, before.renderers_made);

        present(second);
        EXPECT_EQ(differs(second), "");
    }
}

struct FailureCase {
    int failing_draws;
    int textures_made, renderers_made;  // by the recovery
};

TEST_F(SdlDeviceTest, DrawsThatFailMakeTheTextureAgainThenTheRendererToo) {
    const FailureCase cases[] = {{1, 1, 0}, {2, 2, 1}};
    int n = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failing_draws << " failing draws");
        const SdlWindowProbe before = probe();
        fail_sdl_draws(*window, c.failing_draws);
        const Picture p = pattern(++n);
        present(p);
        EXPECT_EQ(differs(p), "");
        EXPECT_EQ(probe().textures_made - before.textures_made, c.textures_made);
        EXPECT_EQ(probe().renderers_made - before.renderers_made, c.renderers_made);
        EXPECT_TRUE(window->take_context_lost());
        // The window that came back keeps working, and does not make its
        // texture again every frame.
        const Picture next = pattern(++n);
        present(next);
        EXPECT_EQ(differs(next), "");
        EXPECT_EQ(probe().textures_made - before.textures_made, c.textures_made);
    }
}

TEST_F(SdlDeviceTest, ARebuildThatFailsIsTriedAgainASecondLater) {
    fail_sdl_draws(*window, 3);  // as drawn, with a new texture, with a new renderer
    scribble();
    present(pattern(1));
    EXPECT_NE(differs(pattern(1)), "") << "nothing could be drawn";
    EXPECT_TRUE(window->take_context_lost());
    const SdlWindowProbe failed = probe();
    // Meanwhile the game's frames go on, and the window does not rebuild at
    // every one of them.
    for (int i = 2; i < 10; ++i) present(pattern(i));
    EXPECT_EQ(probe().renderers_made, failed.renderers_made);
    EXPECT_EQ(probe().textures_made, failed.textures_made);
    SDL_Delay(1100);
    present(pattern(10));
    EXPECT_EQ(differs(pattern(10)), "");
}

TEST_F(SdlDeviceTest, AtEverySizeThePictureFillsItsLetterboxBetweenBlackBars) {
    // Whole multiples, bars on both sides, and a window smaller than the
    // picture; each shown at once from the kept picture, then anew.
    const int sizes[][2] = {{1280, 960}, {1000, 700}, {1920, 1080}, {2000, 1500}, {500, 300}, {640, 480}};
    int n = 1;
    present(pattern(n));
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        SDL_SetWindowSize(probe().window, size[0], size[1]);
        poll();
        // A shrunk picture is SDL's to sample; only that it is shown at all
        // is asked of it.
        const bool whole = size[0] >= Picture::kWidth && size[1] >= Picture::kHeight;
        if (whole) {
            EXPECT_EQ(differs(pattern(n)), "") << "the resized window was not redrawn";
        }
        scribble();
        const Picture p = pattern(++n);
        present(p);
        if (whole) {
            EXPECT_EQ(differs(p), "");
        }
    }
    EXPECT_FALSE(window->take_context_lost()) << "a new size loses nothing of the game's";
}

// The SDL window under the frame loop, breaking as a lost device would on
// the given frames, and noting what the game gave it to show.
class BreakingDisplay final : public Display {
public:
    explicit BreakingDisplay(Display& window) : window_(window) {}

    bool poll(std::vector<ScriptEvent>& events) override {
        ++frame_;
        SDL_Event ev{};
        if (frame_ % 40 == 10) ev.type = SDL_RENDER_TARGETS_RESET;
        if (frame_ % 40 == 20) ev.type = SDL_RENDER_DEVICE_RESET;
        if (ev.type) SDL_PushEvent(&ev);
        if (frame_ % 40 == 30) fail_sdl_draws(window_, 1 + static_cast<int>(frame_ / 40 % 2));
        return window_.poll(events);
    }
    void present(const Picture& screen, const std::string& caption, const Image* pointer) override {
        shown.push_back(screen.rgba);
        window_.present(screen, caption, pointer);
    }
    void show_message(const std::string& caption, const std::string& text) override {
        window_.show_message(caption, text);
    }
    bool take_context_lost() override {
        const bool lost = window_.take_context_lost();
        losses += lost;
        return lost;
    }

    std::vector<std::vector<std::uint8_t>> shown;
    int losses = 0;

private:
    Display& window_;
    std::uint64_t frame_ = 0;
};

TEST_F(SdlDeviceTest, TheGameStepsAndEveryFrameIsShownThroughResetsAndFailures) {
    // The game-over screen, whose glitch overlay draws through an off-screen
    // picture that the losses take away.
    constexpr std::uint64_t kFrames = 200;
    std::ostringstream out, err;
    Options o = test::options({"--seed", "5", "--frames", "200", "--no-focus-pause"});
    auto steady = test::prepare(o, out);
    auto broken = test::prepare(o, out);
    ASSERT_TRUE(steady && broken);
    for (App* app : {steady.get(), broken.get()}) {
        app->game().goto_room("gameover");
        app->game().end_frame();
    }

    struct Recorder final : Display {
        bool poll(std::vector<ScriptEvent>&) override { return true; }
        void present(const Picture& screen, const std::string&, const Image*) override {
            shown.push_back(screen.rgba);
        }
        void show_message(const std::string&, const std::string&) override {}
        std::vector<std::vector<std::uint8_t>> shown;
    } plain;
    ASSERT_EQ(steady->run(plain, nullptr, nullptr, err), 0) << err.str();

    BreakingDisplay display(*window);
    ASSERT_EQ(broken->run(display, nullptr, nullptr, err), 0) << err.str();
    EXPECT_EQ(broken->game().frame(), kFrames);
    EXPECT_EQ(state_hash(broken->game()), state_hash(steady->game()));
    EXPECT_GT(broken->game().count<Sur>(), 0u) << "the glitch overlay was not there to lose its picture";
    EXPECT_EQ(display.losses, 5 * 3) << "each reset and each failure reported as a lost context";
    ASSERT_EQ(display.shown.size(), plain.shown.size());
    for (std::size_t i = 0; i < plain.shown.size(); ++i)
        ASSERT_TRUE(display.shown[i] == plain.shown[i]) << "frame " << i + 1 << " drawn differently";
    Picture last;
    last.rgba = display.shown.back();
    EXPECT_EQ(differs(last), "") << "the window does not show the last frame";
}

}  // namespace
}  // namespace vl
