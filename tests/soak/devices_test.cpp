// The game on machines that do not behave like the one it was written on:
// displays whose refresh rate is not the frame rate (and that hold each
// picture until their next refresh), and a drawing context that loses the
// off-screen pictures at any frame. Neither changes a single frame of play.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "platform/app.h"
#include "runtime/state_hash.h"
#include "soak/random_player.h"
#include "support/session.h"

namespace vl::test {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// Time moves only when the loop sleeps or the display says it does.
class FakeClock final : public Clock {
public:
    std::int64_t t = 0;
    std::int64_t now() override { return t; }
    void sleep_until(std::int64_t target) override { t = std::max(t, target); }
};

// A display that shows each picture at its next refresh and holds the loop
// until then, as a driver that forces vertical sync does. Z is tapped every
// 4 frames, so the game plays rather than idles on its title.
class RefreshDisplay final : public Display {
public:
    RefreshDisplay(FakeClock& clock, double hz) : clock_(clock), period_(static_cast<double>(kSecond) / hz) {}

    bool poll(std::vector<ScriptEvent>& events) override {
        ++frame_;
        ScriptEvent e;
        e.key = Key::Z;
        if (frame_ % 4 == 0) events.push_back(e);
        if (frame_ % 4 == 1 && frame_ > 1) {
            e.type = ScriptEvent::Type::KeyUp;
            events.push_back(e);
        }
        return true;
    }
    void present(const Picture&, const std::string&, const Image*) override {
        clock_.t += 2'000'000;  // the frame's work: 2 ms
        const double refresh = std::ceil(static_cast<double>(clock_.t) / period_) * period_;
        clock_.t = static_cast<std::int64_t>(refresh);
        shown.push_back(clock_.t);
    }
    void show_message(const std::string&, const std::string&) override {}

    std::vector<std::int64_t> shown;  // when each picture reached the screen

private:
    FakeClock& clock_;
    double period_;
    std::uint64_t frame_ = 0;
};

struct Refresh {
    double hz;
    int fps;
};

TEST(Displays, AnyRefreshRateShowsEveryFrameOnceAtTheGamesOwnPace) {
    constexpr std::uint64_t kFrames = 600;
    const Refresh cases[] = {
        {60, 60}, {59.94, 60}, {75, 60}, {120, 60}, {144, 60}, {240, 60}, {50, 60}, {30, 60},
        {144, 30}, {60, 144}, {165, 1000},
    };
    std::map<int, std::uint64_t> unpaced;  // by frame rate
    for (const Refresh& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz display, " << c.fps << " frames a second");
        Options o;
        o.headless = true;
        o.seed = 4;
        o.debug = true;
        o.fps = c.fps;
        o.frames = kFrames;
        std::ostringstream out, err;

        // The same game unpaced, for the state it must reach.
        if (!unpaced.count(c.fps)) {
            auto plain = App::prepare(o, assets(), out);
            FakeClock unused;
            RefreshDisplay instant(unused, 1e12);
            ASSERT_EQ(std::get<std::unique_ptr<App>>(plain)->run(instant, nullptr, nullptr, err), 0);
            unpaced[c.fps] = state_hash(std::get<std::unique_ptr<App>>(plain)->game());
        }
        const std::uint64_t want = unpaced[c.fps];

        auto paced = App::prepare(o, assets(), out);
        App& app = *std::get<std::unique_ptr<App>>(paced);
        FakeClock clock;
        RefreshDisplay display(clock, c.hz);
        ASSERT_EQ(app.run(display, nullptr, &clock, err), 0) << err.str();

        // Every frame ran and was shown once, and the game is where the
        // unpaced one is: no frame skipped, doubled or changed.
        ASSERT_EQ(display.shown.size(), kFrames);
        EXPECT_EQ(state_hash(app.game()), want);

        // A display at least as fast as the game shows it at the game's rate;
        // a slower one holds it to the display's rate, never faster.
        const double frame = static_cast<double>(kSecond) / c.fps;
        const double period = static_cast<double>(kSecond) / c.hz;
        const double elapsed = static_cast<double>(display.shown.back() - display.shown.front());
        const double expected = static_cast<double>(kFrames - 1) * std::max(frame, period);
        EXPECT_NEAR(elapsed, expected, frame + period);
        for (std::size_t i = 1; i < display.shown.size(); ++i) {
            ASSERT_GE(display.shown[i] - display.shown[i - 1], static_cast<std::int64_t>(std::floor(period)) - 1)
                << "two pictures in one refresh at frame " << i + 1;
        }
    }
}

// Key events from the random player for a test session.
void feed(Session& s, const std::vector<ScriptEvent>& events) {
    for (const ScriptEvent& e : events) {
        if (e.type == ScriptEvent::Type::KeyDown) s.press(e.key);
        if (e.type == ScriptEvent::Type::KeyUp) s.release(e.key);
    }
}

TEST(LostSurfaces, PicturesLostAtAnyFrameAreRebuiltWithoutChangingTheGameOrWhatIsShown) {
    // Two sessions play the same random keys through deaths and restarts;
    // one loses every off-screen picture on a random tenth of its frames
    // (and on every frame of one stretch).
    Session steady(9), lossy(9);
    steady.draw = lossy.draw = true;
    RandomPlayer p1(31), p2(31);
    Random when(8);
    int losses_that_mattered = 0, deaths = 0;
    std::string last_room;
    for (std::uint64_t f = 1; f <= 5000; ++f) {
        std::vector<ScriptEvent> e1, e2;
        p1.play(e1);
        p2.play(e2);
        feed(steady, e1);
        feed(lossy, e2);
        const bool lose = when.real(0, 1) < 0.1 || (f > 3000 && f < 3400);
        if (lose) {
            bool had = false;
            for (const auto& e : lossy.game.entities()) had = had || lossy.canvas.surface_exists(e->id);
            losses_that_mattered += had;
            lossy.canvas.lose_surfaces();
        }
        steady.frame();
        lossy.frame();
        ASSERT_EQ(state_hash(lossy.game), state_hash(steady.game)) << "frame " << f;
        ASSERT_TRUE(lossy.canvas.screen().rgba == steady.canvas.screen().rgba)
            << "frame " << f << " in " << steady.game.room() << (lose ? ", just after a loss" : "");
        if (steady.game.room() != last_room && steady.game.room() == "gameover") ++deaths;
        last_room = std::string(steady.game.room());
    }
    EXPECT_GE(deaths, 2);
    EXPECT_GE(losses_that_mattered, 50) << "the pictures were lost while the game was using them";
}

}  // namespace
}  // namespace vl::test
