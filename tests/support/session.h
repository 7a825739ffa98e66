// A headless game for tests: a Game stepped frame by frame with scripted
// keys, optionally drawn, keeping each frame's sound requests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/rooms.h"
#include "core/game.h"
#include "runtime/assets.h"
#include "runtime/canvas.h"

namespace vl::test {

// The built-in assets, built once per test process and never changed.
inline const Assets& assets() {
    static const Assets built = build_assets();
    return built;
}

class Session {
public:
    explicit Session(std::uint64_t seed = 1, WorldConfig config = {}) : game(assets(), make_rooms(), seed, config) {
        game.start();
    }

    // Leaves the current room for `room` at once, as a room change after a
    // frame would.
    void enter(std::string_view room) {
        game.goto_room(room);
        game.end_frame();
        pending_sounds();
    }

    // Input for the next frame.
    void press(Key k) { events_.push_back({k, true}); }
    void release(Key k) { events_.push_back({k, false}); }
    // Down on the next frame, up on the one after (an input script's `tap`).
    void tap(Key k) {
        press(k);
        release_later_.push_back(k);
    }

    // Runs one frame through all seven phases; draws it when `draw` is set.
    void frame() {
        game.begin_frame();
        for (const auto& e : events_) {
            if (e.down) game.input.press(e.key);
            else game.input.release(e.key);
        }
        events_.clear();
        for (Key k : release_later_) release(k);
        release_later_.clear();
        game.simulate();
        if (draw) game.draw(canvas);
        last_sounds = game.take_sounds();
        for (auto id : game.take_released_surfaces()) canvas.surface_release(id);
        messages = game.take_messages();
        game.end_frame();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }
    // Runs frames until pred() holds (checked after each frame) or the limit
    // is reached; returns the number of frames run, or -1 at the limit.
    template <class Pred>
    int run_until(Pred pred, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (pred()) return i;
        }
        return -1;
    }

    bool played(std::string_view name) const {
        return std::any_of(last_sounds.begin(), last_sounds.end(), [&](const SoundEvent& e) {
            return e.type == SoundEvent::Type::Play && e.name == name;
        });
    }
    int plays(std::string_view name) const {
        return static_cast<int>(std::count_if(last_sounds.begin(), last_sounds.end(), [&](const SoundEvent& e) {
            return e.type == SoundEvent::Type::Play && e.name == name;
        }));
    }

    Game game;
    Canvas canvas;
    bool draw = false;
    std::vector<SoundEvent> last_sounds;  // requests of the last frame run
    std::vector<std::string> messages;    // message boxes of the last frame run

private:
    void pending_sounds() { last_sounds = game.take_sounds(); }
    struct KeyEvent {
        Key key;
        bool down;
    };
    std::vector<KeyEvent> events_;
    std::vector<Key> release_later_;
};

}  // namespace vl::test
