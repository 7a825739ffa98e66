// The runtime's small services: keys and touches per frame, numbers shown as
// text, tolerant comparison, text length in characters, and the seeded
// random generator.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/input.h"
#include "runtime/numeric.h"
#include "runtime/random.h"
#include "runtime/text.h"

namespace vl {
namespace {

// --- Keys -----------------------------------------------------------------

TEST(Input, HeldPressedAndReleasedFollowTheFramesEvents) {
    // Each step: events of one frame ('d' press, 'u' release), then the
    // expected held / pressed / released.
    struct Step {
        const char* events;
        bool held, pressed, released;
    };
    const Step steps[] = {
        {"", false, false, false},
        {"d", true, true, false},
        {"", true, false, false},    // held, but pressed only on its first frame
        {"d", true, false, false},   // a held key's repeat is not a press
        {"u", false, false, true},
        {"u", false, false, false},  // releasing an up key does nothing
        {"du", false, true, true},   // down and up within one frame: both seen
        {"dud", true, true, true},
    };
    Input in;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << ++n << " '" << s.events << "'");
        in.begin_frame();
        for (const char* c = s.events; *c; ++c) {
            if (*c == 'd') in.press(Key::Up);
            else in.release(Key::Up);
        }
        EXPECT_EQ(in.held(Key::Up), s.held);
        EXPECT_EQ(in.pressed(Key::Up), s.pressed);
        EXPECT_EQ(in.released(Key::Up), s.released);
        EXPECT_FALSE(in.held(Key::Down));
    }
}

TEST(Input, TouchPointsWentDownThisFrameAndStayWhereTheyMoved) {
    Input in;
    in.begin_frame();
    in.touch_down(3, 600, 400);
    in.touch_down(4, 1, 1);   // only points 0 to 3 exist
    in.touch_down(-1, 1, 1);
    EXPECT_TRUE(in.touch(3).down);
    EXPECT_TRUE(in.touch(3).pressed);
    EXPECT_FALSE(in.touch(0).down);

    in.begin_frame();
    in.touch_move(3, 610, 390);
    EXPECT_EQ(in.touch(3), (Touch{true, false, 610, 390}));
    in.touch_down(3, 620, 380);  // still down: not a new press
    EXPECT_FALSE(in.touch(3).pressed);

    in.begin_frame();
    in.touch_up(3);
    EXPECT_FALSE(in.touch(3).down);
    EXPECT_EQ(in.touch(3).x, 620);
    in.touch_down(3, 5, 5);
    EXPECT_TRUE(in.touch(3).pressed);
}

TEST(Input, KeyNamesAreTheScriptsNames) {
    for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(key_from_name(kKeyNames[static_cast<std::size_t>(i)]), Key(i));
    EXPECT_FALSE(key_from_name("z"));
    EXPECT_FALSE(key_from_name(""));
}

// --- Numbers ------------------------------------------------------------

TEST(Numbers, WholeNumbersShowWithoutDecimalsOthersWithTwo) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {120, "120"},       {119.4, "119.40"}, {119.8, "119.80"}, {0, "0"},           {-0.0, "0"},
        {-3, "-3"},         {-3.5, "-3.50"},   {0.126, "0.13"},   {2.9999999, "3"},    {99.996, "100.00"},
        {1e-7, "0"},        {-1e-7, "0"},      {0.004, "0.00"},
        // The largest whole numbers shown without decimals, and the first that is not.
        {999999999999999.0, "999999999999999"}, {-999999999999999.0, "-999999999999999"},
        {1e15, "1000000000000000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(num_to_text(c.v), c.text) << c.v;
}

TEST(Numbers, ComparisonAllowsTheDocumentedTolerance) {
    double sum = 0;
    for (int i = 0; i < 20; ++i) sum += 0.2;
    ASSERT_NE(sum, 4.0);  // the case the tolerance exists for
    EXPECT_TRUE(approx_eq(sum, 4));
    EXPECT_FALSE(approx_lt(-1e-9, 0));  // a hair below 0 is not below 0
    EXPECT_TRUE(approx_ge(-1e-9, 0));
    EXPECT_TRUE(approx_lt(-2 * kTolerance, 0));
    EXPECT_FALSE(approx_eq(0.002, 0));   // the game's smallest step is far above it
    EXPECT_TRUE(approx_gt(0.002, 0));
    EXPECT_TRUE(approx_le(4.000001, 4));
}

TEST(Numbers, DirectionsAreCounterClockwiseWithYDown) {
    EXPECT_DOUBLE_EQ(point_direction(0, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, -1), 90);   // up the screen
    EXPECT_DOUBLE_EQ(point_direction(0, 0, -1, 0), 180);
    EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, 1), 270);
    EXPECT_NEAR(lengthdir_y(10, 90), -10, 1e-12);
    EXPECT_NEAR(lengthdir_x(10, 180), -10, 1e-12);
}

// --- Text -----------------------------------------------------------------

TEST(Text, LengthCountsCharactersNotBytes) {
    struct Case {
        std::string s;
        std::size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"HP", 2},
        {"a\nb", 3},
        {"\u200B", 1},           // zero-width space
        {"你好，世界：）", 7},   // full-width characters and punctuation
        {"\U0001F600!", 2},
        {"\xff\xfe", 2},         // malformed bytes count one each
        {"\xe4\xbd", 2},         // a cut-off character too
    };
    for (const Case& c : cases) EXPECT_EQ(text_length(c.s), c.length) << c.s;
    EXPECT_EQ(text_prefix("你好，世界", 3), "你好，");
    EXPECT_EQ(text_prefix("ab", 5), "ab");
    EXPECT_EQ(text_prefix("a\u200Bb", 2), "a\u200B");
}

// --- Random numbers -----------------------------------------------------

TEST(Random, SeededCopyableAndWithinItsRanges) {
    Random a(42), b(42), c(43);
    EXPECT_EQ(a.next_u64(), b.next_u64());
    EXPECT_NE(Random(42).next_u64(), c.next_u64());
    Random copy = a;
    EXPECT_EQ(copy.real(0, 1), a.real(0, 1));

    std::set<long long> ints;
    std::set<int> chosen;
    for (int i = 0; i < 2000; ++i) {
        const double r = a.real(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 3);
        const long long n = a.integer(-1, 2);
        ASSERT_GE(n, -1);
        ASSERT_LE(n, 2);
        ints.insert(n);
        chosen.insert(a.choose({4, 8, 15}));
    }
    EXPECT_EQ(ints, (std::set<long long>{-1, 0, 1, 2}));  // both ends included
    EXPECT_EQ(chosen, (std::set<int>{4, 8, 15}));
    EXPECT_EQ(a.integer(5, 5), 5);
}

}  // namespace
}  // namespace vl
