// The player's options on the command line: what each sets, and the one-line
// error for a bad value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"

namespace vl {
namespace {

// Taking a vector lets a test write its arguments as a braced list. The views point at string
// literals, so they stay valid after the vector is gone.
std::variant<Options, OptionsError> parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(ComfortOptions, EachSetsItsFieldAndNothingElse) {
    // The defaults, kept as the baseline for the world_config comparisons at the end; std::get
    // throws if an empty command line is refused.
    const Options d = std::get<Options>(parse({}));
    EXPECT_FALSE(d.fullscreen);
    // An optional with nothing in it, which is how no requested scale is told from a number.
    EXPECT_FALSE(d.scale);
    EXPECT_EQ(d.music_volume, 100);
    EXPECT_EQ(d.sound_volume, 100);
    EXPECT_FALSE(d.mute);
    EXPECT_TRUE(d.focus_pause);
    EXPECT_TRUE(d.record_path.empty());
    EXPECT_FALSE(d.reduce_flashing);

    // Every value differs from its default, so an ignored option shows up below. Both spellings
    // are used: "--scale 3" and "--music-volume=0".
    auto r = parse({"--fullscreen", "--scale", "3", "--music-volume=0", "--sound-volume", "55", "--mute",
                    "--no-focus-pause", "--record", "run.txt", "--reduce-flashing"});
    // The message is evaluated only on failure, so std::get<OptionsError> does not throw when r
    // holds Options.
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<OptionsError>(r).message;
    const Options& o = std::get<Options>(r);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.music_volume, 0);
    EXPECT_EQ(o.sound_volume, 55);
    EXPECT_TRUE(o.mute);
    EXPECT_FALSE(o.focus_pause);
    EXPECT_EQ(o.record_path, "run.txt");
    EXPECT_TRUE(o.reduce_flashing);
    // None of them reaches the game's own configuration.
    EXPECT_EQ(o.world_config().debug, d.world_config().debug);
    EXPECT_EQ(o.world_config().fps, d.world_config().fps);
    EXPECT_EQ(o.world_config().platform, d.world_config().platform);
}

TEST(ComfortOptions, RejectsBadValuesWithOneLineNamingThem) {
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    // 0 and 17 lie just outside 1 to 16. A minus sign already fails as a number, so -1 never gets
    // as far as the range error that 101 gets.
    const Case cases[] = {
        {{"--scale", "0"}, "--scale: 0 is out of range (1 to 16)"},
        {{"--scale", "17"}, "--scale: 17 is out of range (1 to 16)"},
        {{"--scale", "2x"}, "--scale: '2x' is not a whole number"},
        {{"--music-volume", "101"}, "--music-volume: 101 is out of range (0 to 100)"},
        {{"--sound-volume", "-1"}, "--sound-volume: '-1' is not a whole number"},
        {{"--sound-volume"}, "--sound-volume needs a value"},
        {{"--music-volume", "5", "--music-volume", "6"}, "--music-volume is given more than once"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--fullscreen", "--fullscreen"}, "--fullscreen is given more than once"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--input", "a.txt", "--record", "a.txt"}, "--record: 'a.txt' is also the --input script"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Stops the test here, because the std::get below would throw; a wrong message only fails
        // its own case and the loop goes on.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.message;
        EXPECT_EQ(std::get<OptionsError>(r).message, c.message);
    }
}

}  // namespace
}  // namespace vl
