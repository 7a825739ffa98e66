// The page's address and replay headers, through the command line's parser.
#include "platform/web/page_options.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// The seed is the largest 64-bit unsigned value, so a narrower or signed read along the way would
// fail here. The leading question mark is passed over, and a switch may come bare, as debug, or
// with an empty value, as mute=.
TEST(PageOptions, ParametersBecomeTheirOptions) {
    const PageOptions p = page_options(
        "?seed=18446744073709551615&debug&fps=30&reduce-flashing&mute=&music-volume=40&sound-volume=0&platform=android",
        false);
    // The message calls front() only when the expectation fails, which is when the list has an
    // element to show.
    EXPECT_TRUE(p.problems.empty()) << p.problems.front();
    EXPECT_EQ(p.options.seed, 18446744073709551615ull);
    EXPECT_TRUE(p.options.debug);
    EXPECT_EQ(p.options.fps, 30);
    EXPECT_TRUE(p.options.reduce_flashing);
    EXPECT_TRUE(p.options.mute);
    EXPECT_EQ(p.options.music_volume, 40);
    EXPECT_EQ(p.options.sound_volume, 0);
    EXPECT_EQ(p.options.platform, Platform::Android);
    EXPECT_FALSE(p.step);
}

// The second argument says whether the device has touch. It only picks the default platform, so a
// platform named in the query wins over it.
TEST(PageOptions, ATouchDevicePlaysAsAndroidUnlessThePlatformIsGiven) {
    EXPECT_EQ(page_options("", true).options.platform, Platform::Android);
    EXPECT_EQ(page_options("platform=desktop", true).options.platform, Platform::Desktop);
    EXPECT_EQ(page_options("", false).options.platform, Platform::Desktop);
    // A refused platform leaves the touch device's.
    EXPECT_EQ(page_options("platform=ios", true).options.platform, Platform::Android);
}

TEST(PageOptions, ABadParameterIsLeftOutWithTheParsersMessageAndTheRestStand) {
    struct Case {
        const char* query;
        const char* problem;
    };
    const Case cases[] = {
        {"fps=abc", "--fps: 'abc' is not a whole number"},
        {"fps=0", "--fps: 0 is out of range (1 to 1000)"},
        {"seed=", "--seed: '' is not a whole number"},
        {"seed=-1", "--seed: '-1' is not a whole number"},
        {"music-volume=101", "--music-volume: 101 is out of range (0 to 100)"},
        {"platform=ios", "--platform: 'ios' is not one of desktop, android"},
        {"debug=1", "--debug takes no value"},
        {"debug&debug", "--debug is given more than once"},
        {"trace=x.jsonl", "'trace' is not a parameter of this page"},
        {"%3Cb%3E=1", "'<b>' is not a parameter of this page"},
        {"fps=%0a", "--fps: '\\x0a' is not a whole number"},
        {"step=x", "step: 'x' is not a whole number"},
    };
    // The good parameters come after the bad one, so a parser that stopped at the first problem
    // would lose the seed and the mute. For "seed=" and "seed=-1" the later seed=9 must count as
    // the first one given: a refused value does not make it a repeat.
    for (const Case& c : cases) {
        const PageOptions p = page_options(std::string(c.query) + "&seed=9&mute", false);
        // This has to stop the test on a mismatch, because the next check reads problems[0].
        ASSERT_EQ(p.problems.size(), 1u) << c.query;
        EXPECT_NE(p.problems[0].find(c.problem), std::string::npos) << c.query << " -> " << p.problems[0];
        EXPECT_EQ(p.options.seed, 9u) << c.query;
        EXPECT_TRUE(p.options.mute) << c.query;
    }
}

// Escapes are decoded before the value is parsed: %31%32 becomes "12" and then the number 12. The
// replay parameter raises no problem, nor do the empty pieces that "&&" leaves at the end.
TEST(PageOptions, PlusAndPercentEscapesAreDecodedAndTheTestStepIsRead) {
    EXPECT_EQ(page_options("seed=%31%32", false).options.seed, 12u);
    EXPECT_EQ(page_options("step=300&replay=%2Fr.txt", false).step, 300u);
    EXPECT_TRUE(page_options("replay=a+b.txt&&", false).problems.empty());
}

constexpr const char* kRecorded =
    "# vorlumen 0.1.0: the input of a session, by frame\n"
    "# replay: vorlumen --seed 42 --fps 30 --platform android --debug --input vorlumen-42.txt\n"
    "20 Z down\n";

TEST(ReplayHeader, TheRecordingsSeedAndFlagsWinThePlayersSettingsStay) {
    // The header replaces seed 1 with 42, while the volume of 20, which the header does not name,
    // stays. An empty optional from apply_replay_header means there was no error.
    Options o = std::get<Options>(parse_options(std::vector<std::string_view>{"--seed=1", "--music-volume=20"}));
    EXPECT_EQ(apply_replay_header(kRecorded, o), std::nullopt);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.platform, Platform::Android);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.music_volume, 20);

    // The header ends at the first line that is not a comment, here the key event, so the seed 1
    // below it is not applied.
    Options plain;
    plain.seed = 5;
    EXPECT_EQ(apply_replay_header("10 Z tap\n# replay: vorlumen --seed 1 --input x\n", plain), std::nullopt);
    EXPECT_EQ(plain.seed, 5u) << "a replay line after the header is only a comment";
}

TEST(ReplayHeader, ABadHeaderIsRefusedWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"# replay: vorlumen --seed x --input f\n", "--seed: 'x' is not a whole number"},
        {"# replay: vorlumen --seed 1 --trace t.jsonl --input f\n", "only --seed, --fps, --platform and --debug"},
        {"# replay: vorlumen --seed 1 --help --input f\n", "only --seed, --fps, --platform and --debug"},
    };
    for (const auto& [text, reason] : cases) {
        Options o;
        const auto error = apply_replay_header(text, o);
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find(reason), std::string::npos) << *error;
        // Two of these headers carry a valid --seed 1 beside the refused flag, so an unset seed
        // shows that a bad header is applied not at all rather than in part.
        EXPECT_FALSE(o.seed);
    }
}

}  // namespace
}  // namespace vl
