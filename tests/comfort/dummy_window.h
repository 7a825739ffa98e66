// A test that opens the game's SDL window on SDL's dummy video driver, at
// 640 x 480, and closes SDL after it.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/sdl/sdl_window.h"
#include "runtime/input_script.h"
#include "runtime/platform.h"
#include "support/session.h"

namespace vl::test {

class DummyWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        before_open();
        Options o;
        o.scale = 1;
        std::string error;
        window = open_sdl_window(o, test::assets(), error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        window.reset();
        SDL_Quit();
    }
    // Hints that must be set before the window opens.
    virtual void before_open() {}

    // What the 640 x 480 window shows, read back from its pixels.
    Picture shown() const {
        Picture p;
        SDL_Surface* s = SDL_GetWindowSurface(probe_sdl_window(*window)->window);
        if (!s || s->w != Picture::kWidth || s->h != Picture::kHeight) {
            ADD_FAILURE() << "no 640 x 480 window surface";
            return p;
        }
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
                std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * Picture::kWidth + x) * 4];
                SDL_GetRGB(pixel, s->format, &px[0], &px[1], &px[2]);
                px[3] = 255;
            }
        SDL_UnlockSurface(s);
        return p;
    }

    // What the game receives in the next frame, as script words.
    std::vector<std::string> poll() {
        std::vector<ScriptEvent> events;
        EXPECT_TRUE(window->poll(events));
        std::vector<std::string> w;
        for (ScriptEvent e : events) {
            e.frame = 1;
            w.push_back(script_line(e).substr(2));
        }
        return w;
    }

    // SDL's own events, pushed for the next poll.
    static void key(Uint32 type, SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    }
    static void window_event(Uint8 what, int data1 = 0, int data2 = 0) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        ev.window.data1 = data1;
        ev.window.data2 = data2;
        SDL_PushEvent(&ev);
    }

    std::unique_ptr<Display> window;
};

}  // namespace vl::test
