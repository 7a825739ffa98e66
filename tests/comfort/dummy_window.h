// A test that opens the game's SDL window on SDL's dummy video driver, at
// 640 x 480, and closes SDL after it.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/options.h"
#include "platform/sdl/sdl_window.h"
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

    std::unique_ptr<Display> window;
};

}  // namespace vl::test
