// The soak: random keys through the real frame loop for a hundred thousand
// frames (VORLUMEN_SOAK_FRAMES changes the number; tools/soak.sh runs a
// million), across deaths, restarts, menus, items and the credits. The
// credits end the program, so the soak then starts a fresh game and goes on.
// Every frame the living entities and the size of the game state stay under
// their bounds, and the heap in use is the same each time the game stands on
// its title again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "platform/app.h"
#include "soak/heap.h"
#include "soak/random_player.h"
#include "soak/state_size.h"
#include "support/session.h"

namespace vl::test {
namespace {

// Far above anything the battle builds (its busiest turns keep a few hundred
// entities) and far below what a spawner that never stops would reach.
constexpr int kMaxEntities = 3000;
constexpr std::size_t kMaxStateBytes = 4u << 20;
// What the heap may differ by between two visits to the title: containers
// keep the capacity their busiest moment gave them.
constexpr std::size_t kHeapSlack = 256u << 10;

std::uint64_t soak_frames() {
    if (const char* v = std::getenv("VORLUMEN_SOAK_FRAMES")) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(v, &end, 10);
        if (end != v && *end == '\0' && n > 0) return n;
        ADD_FAILURE() << "VORLUMEN_SOAK_FRAMES='" << v << "' is not a positive whole number";
    }
    return 100'000;
}

// What the soak saw, over all its games.
struct Tally {
    std::uint64_t frames = 0;
    int games = 0;
    int deaths = 0;        // entries into the game-over room
    int restarts = 0;      // the title again after a game over
    int credits = 0;       // games that ended after the credits
    int items_used = 0;
    std::set<int> menus;   // menus opened (global.select)
    std::set<int> turns;   // values of global.huihe seen
    int peak_entities = 0;
    std::size_t peak_state = 0;
    std::size_t title_heap_low = SIZE_MAX, title_heap_high = 0;
};

// Plays the random player's keys and checks the game after every frame is
// drawn.
class SoakDisplay final : public Display {
public:
    SoakDisplay(const Game& game, RandomPlayer& player, Tally& tally)
        : game_(game), player_(player), tally_(tally) {}

    bool poll(std::vector<ScriptEvent>& events) override {
        player_.play(events);
        return true;
    }

    void present(const Picture&, const std::string&, const Image*) override {
        const Game& g = game_;
        ++tally_.frames;
        int living = 0;
        for (const auto& e : g.entities()) living += e->removed() ? 0 : 1;
        tally_.peak_entities = std::max(tally_.peak_entities, living);
        ASSERT_LE(living, kMaxEntities) << where();
        const std::size_t size = state_size(g);
        tally_.peak_state = std::max(tally_.peak_state, size);
        ASSERT_LE(size, kMaxStateBytes) << where();

        const std::string_view room = g.room();
        if (room != last_room_) {
            if (room == "gameover") ++tally_.deaths;
            if (room == "title" && last_room_ == "gameover") ++tally_.restarts;
            last_room_ = std::string(room);
            frames_in_room_ = 0;
        }
        // The title at launch and after every restart: whatever the battle
        // built is gone again. (On its first frame the last room's off-screen
        // pictures are still being released, after this.)
        if (++frames_in_room_ == 2 && room == "title") {
            if (auto heap = heap_in_use()) {
                tally_.title_heap_low = std::min(tally_.title_heap_low, *heap);
                tally_.title_heap_high = std::max(tally_.title_heap_high, *heap);
            }
        }
        const Global& gl = g.global;
        if (room == "fight1" && items_ != SIZE_MAX && gl.item.size() < items_) ++tally_.items_used;
        items_ = room == "fight1" ? gl.item.size() : SIZE_MAX;
        if (gl.select != 0) tally_.menus.insert(gl.select);
        tally_.turns.insert(gl.huihe);
    }

    void show_message(const std::string&, const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> messages;

private:
    std::string where() const {
        std::ostringstream s;
        s << "game " << tally_.games << ", frame " << game_.frame() << " in " << game_.room();
        return s.str();
    }

    const Game& game_;
    RandomPlayer& player_;
    Tally& tally_;
    std::string last_room_;
    int frames_in_room_ = 0;
    std::size_t items_ = SIZE_MAX;
};

// A real mixer behind the audio device, rendering 1/60 s of sound a frame.
class MixingDevice final : public AudioDevice {
public:
    MixingDevice() : mixer_(assets()), samples_(44100 / 60) {}
    void apply(const std::vector<SoundEvent>& events) override {
        mixer_.apply(events);
        mixer_.render(samples_.data(), samples_.size());
        for (float s : samples_) ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << "sample " << s;
    }
    void pause(bool) override {}

private:
    Mixer mixer_;
    std::vector<float> samples_;
};

// The kinds of game the soak cycles through: plain ones, where the random
// player soon dies and restarts; debug ones (HP held), which reach the
// credits; and the android platform with its touch overlay under random
// fingers. A game that has not ended by its budget of frames is left for a
// fresh one.
struct Plan {
    bool debug;
    Platform platform;
    std::uint64_t budget;
};
constexpr Plan kPlans[] = {
    {false, Platform::Desktop, 12'000},
    {true, Platform::Desktop, 40'000},
    {false, Platform::Android, 8'000},
    {true, Platform::Android, 40'000},
};

TEST(Soak, RandomKeysThroughDeathsRestartsMenusItemsAndTheCreditsStayBounded) {
    const std::uint64_t target = soak_frames();
    Tally tally;
    while (tally.frames < target) {
        const Plan& plan = kPlans[static_cast<std::size_t>(tally.games) % std::size(kPlans)];
        Options o;
        o.headless = true;
        o.seed = 1000 + static_cast<std::uint64_t>(tally.games);
        o.debug = plan.debug;
        o.platform = plan.platform;
        o.frames = std::min(plan.budget, target - tally.frames);
        std::ostringstream out, err;
        auto prepared = App::prepare(o, assets(), out);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<App>>(prepared));
        App& app = *std::get<std::unique_ptr<App>>(prepared);

        RandomPlayer player(*o.seed, plan.platform == Platform::Android);
        SoakDisplay display(app.game(), player, tally);
        MixingDevice audio;
        const std::uint64_t before = tally.frames;
        ASSERT_EQ(app.run(display, &audio, nullptr, err), 0) << err.str();
        if (HasFatalFailure()) return;
        ASSERT_EQ(tally.frames - before, app.game().frame()) << "every frame was presented once";
        if (app.game().ended()) {
            ++tally.credits;
            EXPECT_EQ(display.messages, std::vector<std::string>{"loser!"});
        }
        ++tally.games;
    }

    std::cout << "[ soak ] " << tally.frames << " frames, " << tally.games << " games, " << tally.deaths
              << " deaths, " << tally.restarts << " restarts, " << tally.credits << " credits, " << tally.items_used
              << " items; peak " << tally.peak_entities << " entities, " << tally.peak_state
              << " bytes of state; heap on the title " << tally.title_heap_low << " to " << tally.title_heap_high
              << " bytes\n";

    // The run went where it should have: every room, every menu, every turn.
    if (target >= 100'000) {
        EXPECT_GE(tally.deaths, 3);
        EXPECT_GE(tally.restarts, 3);
        EXPECT_GE(tally.credits, 1);
        EXPECT_GE(tally.items_used, 1);
        EXPECT_EQ(tally.menus, (std::set<int>{1, 2, 3, 4}));
        for (int h = -1; h <= 15; ++h) {
            EXPECT_TRUE(tally.turns.count(h)) << "turn " << h << " never ran";
        }
    }
    if (heap_in_use()) {
        EXPECT_LE(tally.title_heap_high - tally.title_heap_low, kHeapSlack);
    }
}

}  // namespace
}  // namespace vl::test
