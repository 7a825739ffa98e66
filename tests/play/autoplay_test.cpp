// The built-in player through the real frame loop: it clears the battle
// from the title to the credits, its recording plays the same game without
// it, and a person's key takes the controls back at once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "play/autoplay.h"
#include "play/played_window.h"
#include "runtime/state_hash.h"
#include "support/app.h"
#include "support/files.h"

namespace vl::test {
namespace {

// Each seed is a test of its own so that ctest runs them side by side. Under
// the sanitizers a battle takes several times as long: one seed shows it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kSeeds[] = {1};
#else
constexpr std::uint64_t kSeeds[] = {1, 2, 3};
#endif

class AutoplayClears : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(AutoplayClears, FromTheTitleToTheCreditsWithoutDyingAndItsRecordingReplays) {
    TempDir dir;
    const std::string seed = std::to_string(GetParam());
    const std::string rec = dir.file("autoplay.txt");
    std::ostringstream out;
    auto app = prepare(options({"--headless", "--autoplay", "--seed", seed, "--record", rec}), out);
    ASSERT_TRUE(app);
    app->set_driver(make_autoplay_driver(true));
    HeadlessDisplay display(out);
    std::ostringstream err;
    ASSERT_EQ(app->run(display, nullptr, nullptr, err), 0) << err.str();
    EXPECT_TRUE(app->game().ended()) << out.str();
    EXPECT_NE(out.str().find("autoplay: cleared after " + std::to_string(app->game().frame()) + " frames"),
              std::string::npos)
        << out.str();

    // The same input without the player, frame for frame.
    std::ostringstream out2;
    auto replay = prepare(options({"--headless", "--seed", seed, "--input", rec}), out2);
    ASSERT_TRUE(replay);
    HeadlessDisplay display2(out2);
    ASSERT_EQ(replay->run(display2, nullptr, nullptr, err), 0) << err.str();
    EXPECT_EQ(replay->game().frame(), app->game().frame());
    EXPECT_EQ(state_hash(replay->game()), state_hash(app->game()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayClears, ::testing::ValuesIn(kSeeds));

TEST(Autoplay, APersonsKeyTakesTheControlsBackAtThatFrame) {
    TempDir dir;
    const std::string rec = dir.file("handed_back.txt");
    std::ostringstream out;
    auto app = prepare(options({"--autoplay", "--seed", "2", "--record", rec}), out);
    ASSERT_TRUE(app);
    app->set_driver(make_autoplay_driver(false));
    // The player presses Left on the 151st frame and holds it.
    PlayedWindow window(400, [](int i) { return i >= 150 ? PlayedWindow::Held{Key::Left} : PlayedWindow::Held{}; });
    std::ostringstream err;
    ASSERT_EQ(app->run(window, nullptr, nullptr, err), 0) << err.str();
    // Before frame 151 the recording is the built-in player's; on 151 it lets go
    // of what it held and Left goes down; nothing after.
    std::istringstream lines(slurp(rec));
    std::string line;
    int before = 0;
    std::vector<std::string> at150;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const int frame = std::stoi(line);
        ASSERT_LE(frame, 151) << line;
        if (frame < 151) ++before;
        else at150.push_back(line);
    }
    EXPECT_GT(before, 10);
    ASSERT_FALSE(at150.empty());
    EXPECT_EQ(at150.back(), "151 Left down");
    for (std::size_t i = 0; i + 1 < at150.size(); ++i) EXPECT_NE(at150[i].find(" up"), std::string::npos) << at150[i];
}

}  // namespace
}  // namespace vl::test
