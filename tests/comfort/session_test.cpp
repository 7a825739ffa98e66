// The frame loop around a player: it stands still while the window is away
// (and the sound with it), and a recorded session, keys, controller and
// touches alike, replays to the very same trace.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/app.h"
#include "support/app.h"
#include "support/files.h"
#include "support/session.h"

namespace vl {
namespace {

using test::options;
using test::prepare;
using test::slurp;
using test::spit;
using test::TempDir;

// A window played by a scripted player: input handed over at given polls,
// focus and minimising at given polls, each away spell lasting a number of
// waits. It notes the game's frame at every wait.
class PlayedWindow final : public Display {
public:
    const Game* game = nullptr;
    std::map<int, std::vector<ScriptEvent>> input;  // by poll
    struct Away {
        bool unfocused = false, minimised = false, menu = false;
        int waits = 0;
    };
    std::map<int, Away> away;  // from after this poll
    std::vector<std::uint64_t> frames_at_waits;
    int polls = 0;

    bool poll(std::vector<ScriptEvent>& events) override {
        ++polls;
        if (auto it = input.find(polls); it != input.end())
            events.insert(events.end(), it->second.begin(), it->second.end());
        if (auto it = away.find(polls); it != away.end()) now_ = it->second;
        return true;
    }
    void present(const Picture&, const std::string&, const Image*) override {}
    void show_message(const std::string&, const std::string&) override {}
    WindowState state() const override { return {!now_.unfocused, now_.minimised, now_.menu}; }
    bool wait() override {
        frames_at_waits.push_back(game->frame());
        if (--now_.waits <= 0) now_ = {};
        return true;
    }

private:
    Away now_;
};

class PauseWatch final : public AudioDevice {
public:
    std::vector<std::pair<bool, std::uint64_t>> pauses;  // paused?, at frame
    const Game* game = nullptr;
    int applies = 0;
    void apply(const std::vector<SoundEvent>&) override { ++applies; }
    void pause(bool p) override { pauses.emplace_back(p, game->frame()); }
};

TEST(FocusPause, NoFrameRunsWhileTheWindowIsAwayAndTheSoundWaitsWithIt) {
    struct Case {
        bool focus_pause;
        bool unfocused, minimised, menu;
        bool pauses;
    };
    const Case cases[] = {
        {true, true, false, false, true},
        {true, false, true, false, true},
        {false, true, false, false, false},  // --no-focus-pause plays on in the background...
        {false, true, true, false, true},    // ...but not while minimised
        {false, false, false, true, true},   // the pause menu stops it, focus pause or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus_pause << c.unfocused << c.minimised << c.menu);
        std::ostringstream out, err;
        Options o = options({"--seed", "4", "--frames", "30"});
        o.focus_pause = c.focus_pause;
        auto app = prepare(o, out);
        ASSERT_TRUE(app);
        PlayedWindow window;
        window.game = &app->game();
        window.away[10] = {c.unfocused, c.minimised, c.menu, 5};
        PauseWatch audio;
        audio.game = &app->game();
        ASSERT_EQ(app->run(window, &audio, nullptr, err), 0) << err.str();
        EXPECT_EQ(app->game().frame(), 30u);
        EXPECT_EQ(window.polls, 30);
        EXPECT_EQ(audio.applies, 30);
        if (c.pauses) {
            // Frame 10 found the window away; frame 11 waited for its return.
            EXPECT_EQ(window.frames_at_waits, std::vector<std::uint64_t>(5, 10));
            EXPECT_EQ(audio.pauses, (std::vector<std::pair<bool, std::uint64_t>>{{true, 10}, {false, 10}}));
        } else {
            EXPECT_TRUE(window.frames_at_waits.empty());
            EXPECT_TRUE(audio.pauses.empty());
        }
    }
}

ScriptEvent key(Key k, bool down) { return {0, down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp, k}; }
ScriptEvent touch(ScriptEvent::Type t, int n, double x, double y) { return {0, t, Key::Z, n, x, y}; }

TEST(Recording, APlayedSessionReplaysToTheSameTrace) {
    TempDir dir;
    // A script and a player at once: the recording holds both, in the order
    // the frame applied them.
    spit(dir.file("script.txt"), "20 Z tap\n");
    using T = ScriptEvent::Type;
    PlayedWindow window;
    window.input = {
        {150, {key(Key::Right, true)}},
        {152, {key(Key::Right, false), key(Key::Left, true), key(Key::Left, false)}},  // a tap within one frame
        {160, {key(Key::Z, true)}},
        {161, {key(Key::Z, false)}},
        {170, {key(Key::X, true), key(Key::X, false)}},
        // On the android platform fingers press keys through the overlay:
        // the stick, with coordinates no short decimal holds, and the Z zone.
        {200, {touch(T::TouchDown, 0, 101.0 / 3, 1000.0 / 7)}},
        {203, {touch(T::TouchMove, 0, 250.125, 300.5), touch(T::TouchDown, 1, 600.1, 20)}},
        {204, {touch(T::TouchUp, 1, 600.1, 20)}},
        {230, {touch(T::TouchUp, 0, 250.125, 300.5), touch(T::TouchDown, 2, 590, 470), touch(T::TouchUp, 2, 590, 470)}},
    };
    window.away[100] = {true, false, false, 3};  // a pause in the middle changes nothing
    std::string played, replayed;
    {
        std::ostringstream out, err;
        Options o = options({"--seed", "11", "--frames", "320", "--platform", "android"});
        o.trace_path = dir.file("played.jsonl");
        o.trace_all_kinds = true;
        o.input_path = dir.file("script.txt");
        o.record_path = dir.file("rec.txt");
        auto app = prepare(o, out);
        ASSERT_TRUE(app);
        window.game = &app->game();
        ASSERT_EQ(app->run(window, nullptr, nullptr, err), 0) << err.str();
        played = slurp(o.trace_path);
    }
    const std::string rec = slurp(dir.file("rec.txt"));
    EXPECT_EQ(rec.rfind("# vorlumen ", 0), 0u) << rec;
    EXPECT_NE(rec.find("# replay: vorlumen --seed 11 --platform android --input " + dir.file("rec.txt") + "\n"),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("\n20 Z down\n21 Z up\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("\n152 Right up\n152 Left down\n152 Left up\n"), std::string::npos) << rec;
    {
        // Coordinates read back to the very doubles the window gave.
        auto parsed = InputScript::parse(rec, "rec.txt");
        ASSERT_TRUE(std::holds_alternative<InputScript>(parsed));
        std::vector<ScriptEvent> at200;
        std::get<InputScript>(parsed).each_on(200, [&](const ScriptEvent& e) { at200.push_back(e); });
        ScriptEvent want = window.input[200][0];
        want.frame = 200;
        EXPECT_EQ(at200, std::vector<ScriptEvent>{want});
    }
    {
        std::ostringstream out, err;
        Options o = options({"--headless", "--seed", "11", "--frames", "320", "--platform", "android"});
        o.trace_path = dir.file("replayed.jsonl");
        o.trace_all_kinds = true;
        o.input_path = dir.file("rec.txt");
        auto app = prepare(o, out);
        ASSERT_TRUE(app);
        HeadlessDisplay display(out);
        ASSERT_EQ(app->run(display, nullptr, nullptr, err), 0) << err.str();
        replayed = slurp(o.trace_path);
    }
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(played == replayed);
    // The session did something worth replaying: it left the title.
    EXPECT_NE(played.find("\"room\":\"fight1\""), std::string::npos);
}

TEST(Recording, EveryRunPrintsItsSeedAndAFileThatCannotBeWrittenIsAnError) {
    TempDir dir;
    {
        std::ostringstream out;
        auto app = prepare(options({"--headless", "--seed", "77"}), out);
        EXPECT_EQ(out.str(), "seed: 77\n");
    }
    Options o = options({"--headless", "--seed", "1"});
    o.record_path = dir.file("no/such/dir/rec.txt");
    EXPECT_EQ(test::refusal(o), o.record_path + ": cannot write the recording: No such file or directory");
}

}  // namespace
}  // namespace vl
