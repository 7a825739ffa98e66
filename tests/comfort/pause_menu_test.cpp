// The pause menu: its choices, and the window that shows it on SDL's dummy
// video driver: Esc or Start pauses, the game's picture stays under the menu,
// dimmed, no frame runs and no key reaches the game while it is open, changes
// take effect and are saved at once, a held Esc counts down and quits, and a
// window that loses focus shows "Paused".
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "dummy_window.h"
#include "platform/app.h"
#include "platform/pause_menu.h"
#include "platform/settings.h"
#include "runtime/state_hash.h"
#include "support/app.h"
#include "support/files.h"

namespace vl {
namespace {

using Item = PauseMenu::Item;
using Outcome = PauseMenu::Outcome;

TEST(PauseMenuChoices, ArrowsMoveLeftAndRightChangeZChoosesXResumes) {
    struct Step {
        MenuKey key;
        Outcome outcome;
        Item selected;
    };
    const Step steps[] = {
        {MenuKey::Confirm, Outcome::Resume, Item::Resume},
        {MenuKey::Up, Outcome::Stay, Item::Quit},  // wraps
        {MenuKey::Confirm, Outcome::Quit, Item::Quit},
        {MenuKey::Down, Outcome::Stay, Item::Resume},
        {MenuKey::Down, Outcome::Stay, Item::MusicVolume},
        {MenuKey::Left, Outcome::Changed, Item::MusicVolume},   // 100 -> 90
        {MenuKey::Right, Outcome::Changed, Item::MusicVolume},  // 90 -> 100
        {MenuKey::Right, Outcome::Stay, Item::MusicVolume},     // already at the top
        {MenuKey::Confirm, Outcome::Stay, Item::MusicVolume},
        {MenuKey::Down, Outcome::Stay, Item::SoundVolume},
        {MenuKey::Left, Outcome::Changed, Item::SoundVolume},   // 100 -> 90
        {MenuKey::Down, Outcome::Stay, Item::Fullscreen},
        {MenuKey::Confirm, Outcome::Changed, Item::Fullscreen},  // on
        {MenuKey::Down, Outcome::Stay, Item::ReduceFlashing},
        {MenuKey::Right, Outcome::Changed, Item::ReduceFlashing},  // on
        {MenuKey::Left, Outcome::Changed, Item::ReduceFlashing},   // off again
        {MenuKey::Back, Outcome::Resume, Item::ReduceFlashing},
    };
    PauseMenu m{Settings{}};
    for (const Step& s : steps) {
        EXPECT_EQ(m.press(s.key), s.outcome);
        EXPECT_EQ(m.selected(), s.selected);
    }
    EXPECT_EQ(m.settings(), (Settings{100, 90, true, std::nullopt, false, true}));

    // A volume stops at 0.
    PauseMenu low{Settings{5, 100, false, std::nullopt, false, true}};
    low.press(MenuKey::Down);
    EXPECT_EQ(low.press(MenuKey::Left), Outcome::Changed);
    EXPECT_EQ(low.settings().music_volume, 0);
    EXPECT_EQ(low.press(MenuKey::Left), Outcome::Stay);
}

// A picture with every pixel bright and no two rows alike.
Picture bright() {
    Picture p;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        const auto y = static_cast<std::uint8_t>(i / (4 * Picture::kWidth));
        p.rgba[i] = 200;
        p.rgba[i + 1] = static_cast<std::uint8_t>(90 + y / 4);
        p.rgba[i + 2] = 150;
        p.rgba[i + 3] = 255;
    }
    return p;
}

const std::uint8_t* at(const Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * Picture::kWidth + x) * 4];
}

// Pixels of rows [y0, y1) that differ between a and b.
int differing(const Picture& a, const Picture& b, int y0 = 0, int y1 = Picture::kHeight) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < Picture::kWidth; ++x) n += std::memcmp(at(a, x, y), at(b, x, y), 3) != 0;
    return n;
}

class PauseWindowTest : public test::DummyWindowTest {
protected:
    static void tap(SDL_Scancode code) {
        key(SDL_KEYDOWN, code);
        key(SDL_KEYUP, code);
    }
    bool menu() const { return window->state().menu; }
};

using W = std::vector<std::string>;

TEST_F(PauseWindowTest, EscPausesOverTheDimmedPictureAndTheGameHearsNothingUntilItResumes) {
    const Picture game = bright();
    window->present(game, "", nullptr);
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    EXPECT_EQ(poll(), W{"Left down"});

    tap(SDL_SCANCODE_ESCAPE);
    // The held arrow is let go for the game; the menu takes the keys.
    EXPECT_EQ(poll(), W{"Left up"});
    EXPECT_TRUE(menu());
    const Picture paused = shown();
    // Outside the menu's box the picture is there, at a third of its light.
    EXPECT_EQ(at(paused, 10, 10)[0], game.rgba[0] / 3);
    EXPECT_EQ(at(paused, 630, 470)[1], at(game, 630, 470)[1] / 3);
    // Inside, white and yellow letters on black.
    int white = 0, yellow = 0;
    for (int y = 100; y < 380; ++y)
        for (int x = 150; x < 490; ++x) {
            const std::uint8_t* px = at(paused, x, y);
            white += px[0] == 255 && px[1] == 255 && px[2] == 255;
            yellow += px[0] == 255 && px[1] == 255 && px[2] == 0;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(yellow, 50);

    // Keys move the menu, not the heart; the frame under it can still arrive.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_Z);
    key(SDL_KEYUP, SDL_SCANCODE_LEFT);
    EXPECT_EQ(poll(), W{});
    EXPECT_GT(differing(paused, shown()), 0) << "the highlight did not move";
    window->present(game, "", nullptr);
    EXPECT_TRUE(menu());

    // X resumes, and the picture comes back whole.
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(poll(), W{});
    EXPECT_FALSE(menu());
    EXPECT_EQ(differing(shown(), game), 0);
    // From then on the keys are the game's again.
    tap(SDL_SCANCODE_Z);
    EXPECT_EQ(poll(), (W{"Z down", "Z up"}));

    // An Esc tap resumes as it paused.
    tap(SDL_SCANCODE_ESCAPE);
    poll();
    EXPECT_TRUE(menu());
    tap(SDL_SCANCODE_ESCAPE);
    poll();
    EXPECT_FALSE(menu());

    // Quit, the last choice, closes the window.
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_Z);
    std::vector<ScriptEvent> events;
    EXPECT_FALSE(window->poll(events));
}

TEST_F(PauseWindowTest, AControllerPausesWithStartAndWorksTheMenu) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    poll();
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr);
    auto press = [&](int button) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        poll();
        SDL_JoystickSetVirtualButton(pad, button, 0);
        return poll();
    };
    std::vector<Settings> told;
    watch_sdl_settings(*window, [&](const Settings&, const Settings& after) { told.push_back(after); });
    EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_START), W{});
    EXPECT_TRUE(menu());
    // The left stick moves through the menu a push at a time, the d-pad too;
    // the game hears neither.
    for (int push : {32767, 20000, 0, 32767}) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(push));
        EXPECT_EQ(poll(), W{});
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_DPAD_LEFT), W{});  // the sound volume
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back().sound_volume, 90);
    EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_B), W{});  // the east button resumes
    EXPECT_FALSE(menu());
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_A), W{});  // Resume, chosen with the south button
    EXPECT_FALSE(menu());
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(menu());
    SDL_JoystickDetachVirtual(index);
}

TEST_F(PauseWindowTest, HoldingEscQuitsWithACountdownOnTheMenu) {
    window->present(bright(), "", nullptr);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    poll();
    const Picture holding = shown();
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    poll();
    const Picture tapped = shown();
    EXPECT_TRUE(menu());  // a tap leaves the menu open
    // Only the line under the choices changed: the countdown became the hint.
    EXPECT_GT(differing(holding, tapped, 340, 370), 50);
    EXPECT_EQ(differing(holding, tapped, 0, 340), 0);

    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    const auto start = std::chrono::steady_clock::now();
    int waits = 0;
    while (window->wait() && waits < 100) ++waits;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(waits, 100) << "a held Esc never quit";
    EXPECT_GE(took, 0.9);
    EXPECT_GT(waits, 5) << "the countdown was not drawn while Esc was held";
}

TEST_F(PauseWindowTest, LosingFocusShowsPausedInTheSameDimmedStyle) {
    const Picture game = bright();
    window->present(game, "", nullptr);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    poll();
    const Picture away = shown();
    EXPECT_EQ(at(away, 10, 10)[0], game.rgba[0] / 3);
    int white = 0;
    for (int y = 205; y < 275; ++y)
        for (int x = 230; x < 410; ++x) white += at(away, x, y)[0] == 255 && at(away, x, y)[2] == 255;
    EXPECT_GT(white, 50);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    poll();
    EXPECT_EQ(differing(shown(), game), 0);
}

TEST_F(PauseWindowTest, ChangesInTheMenuFullscreenAndResizesAreToldAtOnce) {
    std::vector<Settings> told;
    watch_sdl_settings(*window, [&](const Settings& before, const Settings& after) {
        EXPECT_NE(before, after);
        told.push_back(after);
    });
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);  // music 90
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);  // sound 90
    tap(SDL_SCANCODE_LEFT);  // sound 80
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_Z);  // reduce flashing on
    tap(SDL_SCANCODE_ESCAPE);
    poll();
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told.back(), (Settings{90, 80, false, 1, true, true}));
    tap(SDL_SCANCODE_F4);
    poll();
    ASSERT_EQ(told.size(), 5u);
    EXPECT_TRUE(told.back().fullscreen);
    tap(SDL_SCANCODE_F4);
    window_event(SDL_WINDOWEVENT_RESIZED, 1300, 980);
    poll();
    ASSERT_EQ(told.size(), 7u);
    EXPECT_EQ(told.back().scale, 2);
    EXPECT_FALSE(told.back().fullscreen);
}

// A clock that runs only when the frame loop sleeps, so every frame is
// counted, and that taps Esc while the loop waits for frame 11.
class TappingClock final : public Clock {
public:
    std::atomic<int> sleeps{0};
    std::int64_t now() override { return t_; }
    void sleep_until(std::int64_t t) override {
        t_ = t;
        if (++sleeps == 10) {
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&ev);
            ev.type = SDL_KEYUP;
            SDL_PushEvent(&ev);
        }
    }

private:
    std::int64_t t_ = 0;
};

TEST_F(PauseWindowTest, NoFrameRunsWhilePausedAndThePausedGameIsTheSameGame) {
    test::TempDir dir;
    const std::string path = dir.file("vorlumen/settings.toml");
    test::spit(dir.file("keys.txt"), "5 Z tap\n30 Z tap\n");
    const Options o = test::options({"--seed", "9", "--frames", "40", "--input", dir.file("keys.txt")});
    std::ostringstream out, err;

    auto plain = test::prepare(o, out);
    HeadlessDisplay headless(out);
    ASSERT_EQ(plain->run(headless, nullptr, nullptr, err), 0);

    auto app = test::prepare(o, out);
    std::ostringstream settings_err;
    SettingsStore store(path, settings_err);
    watch_sdl_settings(*window, [&](const Settings& before, const Settings& after) { store.changed(before, after); });
    TappingClock clock;
    // While the loop waits in the menu, a player looks, turns the music down
    // and resumes with X.
    std::vector<int> sleeps_seen;
    std::thread player([&] {
        while (clock.sleeps < 10) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            sleeps_seen.push_back(clock.sleeps);
        }
        for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, SDL_SCANCODE_X}) {
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.keysym.scancode = k;
            SDL_PushEvent(&ev);
            ev.type = SDL_KEYUP;
            SDL_PushEvent(&ev);
        }
    });
    const int code = app->run(*window, nullptr, &clock, err);
    player.join();
    ASSERT_EQ(code, 0) << err.str();
    // Frame 11 ran with the tap; then nothing until the player resumed.
    EXPECT_EQ(sleeps_seen, (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(clock.sleeps, 39);
    EXPECT_EQ(app->game().frame(), 40u);
    EXPECT_EQ(state_hash(app->game()), state_hash(plain->game()));
    EXPECT_EQ(read_settings(path).settings.music_volume, 80);
    EXPECT_EQ(settings_err.str(), "");
}

TEST(WindowOpening, AScaleLargerThanTheDisplayOpensAtTheLargestThatFitsAndSaysSo) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    Options o;
    o.scale = 16;
    std::string error;
    std::ostringstream notes;
    auto window = open_sdl_window(o, test::assets(), error, &notes);
    ASSERT_TRUE(window) << error;
    SDL_Window* w = probe_sdl_window(*window)->window;
    int width = 0, height = 0, min_w = 0, min_h = 0, x = 0, y = 0;
    SDL_GetWindowSize(w, &width, &height);
    SDL_GetWindowMinimumSize(w, &min_w, &min_h);
    SDL_GetWindowPosition(w, &x, &y);
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int fits = fitting_scale(usable.w, usable.h);
    EXPECT_EQ(width, 640 * fits);
    EXPECT_EQ(height, 480 * fits);
    EXPECT_EQ(notes.str(), "vorlumen: a window at scale 16 does not fit the display; it opens at " +
                               std::to_string(fits) + "\n");
    EXPECT_EQ(min_w, 640);
    EXPECT_EQ(min_h, 480);
    EXPECT_GE(y, usable.y);
    window.reset();

    // A window opened at the largest that fits, which the window manager
    // reports at the size it opened at, has not been resized: nothing to keep.
    o.scale.reset();
    window = open_sdl_window(o, test::assets(), error);
    ASSERT_TRUE(window) << error;
    int told = 0;
    watch_sdl_settings(*window, [&](const Settings&, const Settings&) { ++told; });
    SDL_GetWindowSize(probe_sdl_window(*window)->window, &width, &height);
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_RESIZED;
    ev.window.data1 = width;
    ev.window.data2 = height;
    SDL_PushEvent(&ev);
    std::vector<ScriptEvent> events;
    window->poll(events);
    EXPECT_EQ(told, 0);
    window.reset();
    SDL_Quit();
}

}  // namespace
}  // namespace vl
