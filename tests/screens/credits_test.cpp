// The closing credits: the first line on the 20th frame, 19 frames from a
// press to the next line, the repeats that its thresholds cause (line 0 and
// line 5), and "loser!" only on the press after the last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/text.h"
#include "screens/zx.h"
#include "support/session.h"

namespace vl {
namespace {

const std::vector<std::string> kLines{
    "The first phase of the magic vass ends here",
    "Next up are the production staff",
    "AU owner:Tavin",
    "Image maker：Ro",
    "music maker：Kez",
    "game maker:Wrenn",
    "at last",
    "let's end this game",
};

// The credits room, entered from a battle that left its counters behind.
struct Credits {
    test::Session s;
    int f = 0;  // frames run in the room
    std::vector<std::pair<int, std::string>> shown;  // (frame, text) of each box as it comes up

    Credits() {
        s.game.global.text_next = 2;
        s.game.global.wait = 1;
        s.enter("over");
    }
    Zx& zx() { return *s.game.find<Zx>(); }
    int line() const { return s.game.global.text_next; }
    int boxes() const { return s.game.count<TextTalk>(); }
    // The box shown last, or nullptr.
    const TextTalk* newest() const {
        const TextTalk* last = nullptr;
        s.game.each<TextTalk>([&](const TextTalk& b) { last = &b; });
        return last;
    }
    void frame() {
        std::vector<std::uint64_t> before;
        s.game.each<TextTalk>([&](const TextTalk& b) { before.push_back(b.id); });
        s.frame();
        ++f;
        s.game.each<TextTalk>([&](const TextTalk& b) {
            if (std::find(before.begin(), before.end(), b.id) == before.end()) shown.push_back({f, b.text});
        });
    }
    void run_until(auto pred, int limit = 1000) {
        for (int i = 0; i < limit && !pred(); ++i) frame();
        ASSERT_TRUE(pred());
    }
    void tap(Key k) {
        s.tap(k);
        frame();
    }
};

TEST(Credits, LinesComeUpTwentyFramesInAndNineteenAfterEachPress) {
    Credits c;
    EXPECT_EQ(c.line(), 0);
    EXPECT_EQ(c.s.game.global.wait, 0);
    // Lines 0 to 4: wait for the line to finish typing and for the count to
    // pass its threshold, then press.
    const int thresholds[] = {104, 88, 48, 48, 50};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        c.run_until([&] { return c.newest() && c.newest()->complete() && c.zx().cao >= thresholds[k]; });
        const int press = c.f + 1;
        c.tap(Key::Z);
        EXPECT_EQ(c.line(), k + 1);
        c.run_until([&] { return c.boxes() == 1; });
        EXPECT_EQ(c.f, press + 19);
    }
    ASSERT_EQ(c.shown.size(), 6u);
    EXPECT_EQ(c.shown[0], (std::pair<int, std::string>{20, kLines[0]}));
    for (std::size_t k = 0; k < c.shown.size(); ++k) EXPECT_EQ(c.shown[k].second, kLines[k]);
}

TEST(Credits, PressBetweenLineZerosThresholdAndItsEndShowsItAgain) {
    Credits c;
    // Line 0 finishes typing at count 106; its threshold is 104.
    c.run_until([&] { return c.zx().cao == 104; });
    c.tap(Key::Z);
    EXPECT_EQ(c.line(), 0);
    c.run_until([&] { return c.boxes() == 2; });
    EXPECT_EQ(c.shown.back(), (std::pair<int, std::string>{c.f, kLines[0]}));
    EXPECT_EQ(c.shown.back().first - c.shown.front().first, 105 + 19 - 20);
}

TEST(Credits, LineFiveAtItsThresholdIsShownAgainAndItsFirstBoxStays) {
    Credits c;
    c.s.game.global.text_next = 5;
    c.run_until([&] { return c.newest() && c.newest()->complete(); });
    EXPECT_EQ(c.zx().cao, 52);
    c.tap(Key::Z);  // the roll debounces before the box sees the press
    EXPECT_EQ(c.line(), 5);
    c.run_until([&] { return c.boxes() == 2; });
    EXPECT_EQ(c.shown.back().second, kLines[5]);

    // While the copy still types, the first, finished box takes a press:
    // the roll moves on but the count is not restarted, so line 6 waits.
    c.tap(Key::Z);
    EXPECT_EQ(c.line(), 6);
    EXPECT_EQ(c.boxes(), 1);
    for (int i = 0; i < 100; ++i) c.frame();
    EXPECT_EQ(c.boxes(), 1);
    // The next press restarts the count, and the leftover copy of line 5
    // takes it too: the roll moves on to line 7, and line 6 is never shown.
    c.tap(Key::Z);
    EXPECT_EQ(c.line(), 7);
    EXPECT_EQ(c.boxes(), 0);
    c.run_until([&] { return c.boxes() == 1; });
    EXPECT_EQ(c.newest()->text, kLines[7]);
}

TEST(Credits, LoserOnlyAfterThePressThatFollowsTheLastLine) {
    Credits c;
    c.s.game.global.text_next = 7;
    c.run_until([&] { return c.newest() && c.newest()->complete() && c.zx().cao >= 60; });
    EXPECT_EQ(c.shown.back().second, kLines[7]);
    c.tap(Key::Z);  // dismisses the last line
    EXPECT_EQ(c.line(), 8);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(c.s.messages.empty());
        EXPECT_FALSE(c.s.game.ended());
        c.frame();
    }
    c.tap(Key::Z);
    EXPECT_EQ(c.s.messages, (std::vector<std::string>{"loser!"}));
    EXPECT_TRUE(c.s.game.ended());
}

}  // namespace
}  // namespace vl
