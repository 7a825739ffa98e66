// The command line and the input-script parser: what each accepts, and the
// one-line error each gives for what it rejects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "runtime/input_script.h"
#include "support/files.h"

namespace vl {
namespace {

// Takes a vector so a test can write its arguments as a braced list. The views point at string
// literals, which outlive the call. The list starts with the first option, with no program name in
// front.
std::variant<Options, OptionsError> parse(std::vector<std::string_view> args) { return parse_options(args); }

// One long command line mixes both ways of giving a value, as a separate argument and after '='.
// Short ones then check the defaults, the upper limits and the options that the long one leaves
// out.
TEST(Options, AcceptsEveryOptionInBothForms) {
    // The seed is 2^64 - 1, the largest 64-bit value; the rejection table below holds the next
    // number up. A screenshot at frame 600 is accepted with --frames 600, so the last frame counts
    // as inside the run.
    auto r = parse({"--headless", "--frames", "600", "--input=in.txt", "--seed", "18446744073709551615", "--debug",
                    "--fps=30", "--platform", "android", "--trace", "t.jsonl", "--trace-kinds", "bone,bone_wall",
                    "--screenshot", "10:a.png", "--screenshot=600:b.png"});
    // The text after << is evaluated only when the assertion fails, so asking for the error there
    // cannot throw on a successful parse.
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<OptionsError>(r).message;
    const Options& o = std::get<Options>(r);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600u);
    EXPECT_EQ(o.input_path, "in.txt");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.platform, Platform::Android);
    EXPECT_EQ(o.trace_path, "t.jsonl");
    EXPECT_EQ(o.trace_kinds, (std::vector<std::string>{"bone", "bone_wall"}));
    // Unlike --fps or --headless, --screenshot may be repeated. The requests add up in the order
    // given.
    EXPECT_EQ(o.screenshots, (std::vector<ScreenshotRequest>{{10, "a.png"}, {600, "b.png"}}));
    EXPECT_EQ(o.action, Options::Action::Play);

    // An empty command line is valid and gives the defaults. A frame count and a seed that were
    // not given test as false, while fps and platform have real default values.
    auto d = std::get<Options>(parse({}));
    EXPECT_FALSE(d.headless);
    EXPECT_FALSE(d.frames);
    EXPECT_FALSE(d.seed);
    EXPECT_EQ(d.fps, 60);
    EXPECT_EQ(d.platform, Platform::Desktop);

    // The word "all" sets a flag of its own. In these one-line checks a rejected command line
    // makes std::get throw, which fails the test.
    EXPECT_TRUE(std::get<Options>(parse({"--trace", "t", "--trace-kinds", "all"})).trace_all_kinds);
    // 1000 is the top of the range and is still accepted, as is 7 for --practice below; 1001 and 8
    // are in the rejection table.
    EXPECT_EQ(std::get<Options>(parse({"--fps", "1000"})).fps, 1000);
    EXPECT_EQ(std::get<Options>(parse({"--practice", "7"})).practice, 7);
    // Recording goes with --autoplay, while --practice with --record is refused.
    EXPECT_TRUE(std::get<Options>(parse({"--autoplay", "--record", "r.txt"})).autoplay);
    EXPECT_EQ(std::get<Options>(parse({"--list-assets"})).action, Options::Action::ListAssets);
    EXPECT_EQ(std::get<Options>(parse({"--contact-sheet", "s.png"})).contact_sheet_path, "s.png");
}

// Messages are compared whole, so a change of wording in the option parser has to be made in this
// table too.
TEST(Options, RejectsBadInputWithOneLineNamingIt) {
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    // Many rows sit just past a limit: 0 and 1001 for fps, 2^64 for the seed, frame 11 of a
    // 10-frame run. A seed that does not fit is reported as not a whole number, not as out of
    // range. Some rows hold options that are valid alone and fail only in combination. The last
    // row's 49-digit value is quoted as its first 40 digits and an ellipsis.
    const Case cases[] = {
        {{"--fps", "0"}, "--fps: 0 is out of range (1 to 1000)"},
        {{"--fps", "1001"}, "--fps: 1001 is out of range (1 to 1000)"},
        {{"--fps", "60.5"}, "--fps: '60.5' is not a whole number"},
        {{"--fps", "-5"}, "--fps: '-5' is not a whole number"},
        {{"--fps", " 5"}, "--fps: ' 5' is not a whole number"},
        {{"--frames", "0"}, "--frames: 0 is out of range (at least 1)"},
        {{"--frames", "10000000000000"}, "--frames: 10000000000000 is too large"},
        {{"--frames"}, "--frames needs a value"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is not a whole number"},
        {{"--seed", "abc"}, "--seed: 'abc' is not a whole number"},
        {{"--platform", "ios"}, "--platform: 'ios' is not one of desktop, android"},
        {{"--input", ""}, "--input needs a file name"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--fps", "30", "--fps", "60"}, "--fps is given more than once"},
        {{"--trace-kinds", "bone"}, "--trace-kinds needs --trace FILE"},
        {{"--trace", "t", "--trace-kinds", "bone,,gb"},
         "--trace-kinds: '' is not a kind name (letters, digits and '_', separated by commas)"},
        {{"--screenshot", "10"}, "--screenshot: '10' is not FRAME:FILE.png"},
        {{"--screenshot", "0:a.png"}, "--screenshot frame: 0 is out of range (at least 1)"},
        {{"--screenshot", "x:a.png"}, "--screenshot frame: 'x' is not a whole number"},
        {{"--screenshot", "5:"}, "--screenshot: '5:' has no file name"},
        {{"--screenshot", "5:a.png", "--screenshot", "6:a.png"}, "--screenshot: 'a.png' is named twice"},
        {{"--frames", "10", "--screenshot", "11:a.png"}, "--screenshot: frame 11 comes after --frames 10"},
        {{"--list-assets", "--version"},
         "--version cannot be combined with another of --help, --version, --list-assets and --contact-sheet"},
        {{"--practice", "0"}, "--practice: 0 is out of range (1 to 7)"},
        {{"--practice", "8"}, "--practice: 8 is out of range (1 to 7)"},
        {{"--autoplay", "--input", "in.txt"}, "--autoplay cannot be combined with --input"},
        {{"--autoplay", "--practice", "2"}, "--autoplay cannot be combined with --practice"},
        {{"--practice", "2", "--record", "r.txt"}, "--practice cannot be combined with --record"},
        {{"--bogus"}, "unknown option '--bogus' (try --help)"},
        {{"-x"}, "unknown option '-x' (try --help)"},
        {{"play"}, "unexpected argument 'play' (try --help)"},
        // The recording's replay line names the file: it must fit on that line.
        {{"--record", "run\n1 Z down.txt"}, "--record: 'run\\x0a1 Z down.txt' holds a line break or another invisible character"},
        {{"--fps", "1234567890123456789012345678901234567890123456789"},
         "--fps: '1234567890123456789012345678901234567890\u2026' is not a whole number"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Stops the test at the first row that is wrongly accepted, since the std::get below would
        // throw. The EXPECT checks let the remaining rows run.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.message;
        const std::string& m = std::get<OptionsError>(r).message;
        EXPECT_EQ(m, c.message);
        // Not covered by the comparison above: a line break present in both the message and the
        // table would pass there and fail here.
        EXPECT_EQ(m.find('\n'), std::string::npos);
    }
}

// --- Input scripts --------------------------------------------------------

using Type = ScriptEvent::Type;

// The script's lines are deliberately out of frame order, so the parser has to sort them, and the
// sort has to be stable for events that share a frame.
TEST(InputScript, ParsesEventsInFrameOrderKeepingTheScriptsOrderWithinAFrame) {
    // Also covers what a line may look like: blank, indented, separated by tabs, ended by \r\n,
    // followed by a comment, or last in the file with no line end.
    auto r = InputScript::parse(
        "# a comment line\n"
        "\n"
        "  30 Z tap   # down on 30, up on 31\r\n"
        "31\tX\tdown\n"
        "10 touch 2 100.5 -3 down\n"
        "12 touch 2 1e2 7 move\n"
        "14 touch 2 0 0 up\n"
        "5 Left up",
        "s.txt");
    ASSERT_TRUE(std::holds_alternative<InputScript>(r)) << std::get<ScriptError>(r).message;
    // A reference into r, which must stay alive while the events are compared.
    const auto& ev = std::get<InputScript>(r).events();
    // One tap becomes two events, down on 30 and up on 31. That release comes before X down on 31
    // because the tap's line stands first in the script. Key::Z in the touch events is only a
    // filler, as are the zeros in the key events. The x written as 1e2 reads as 100.
    const std::vector<ScriptEvent> want{
        {5, Type::KeyUp, Key::Left, 0, 0, 0},     {10, Type::TouchDown, Key::Z, 2, 100.5, -3},
        {12, Type::TouchMove, Key::Z, 2, 100, 7}, {14, Type::TouchUp, Key::Z, 2, 0, 0},
        {30, Type::KeyDown, Key::Z, 0, 0, 0},     {31, Type::KeyUp, Key::Z, 0, 0, 0},
        {31, Type::KeyDown, Key::X, 0, 0, 0},
    };
    EXPECT_EQ(ev, want);
}

// An error reads file, line number, then what is wrong. The table holds only the last part; the
// loop adds the rest.
TEST(InputScript, RejectsMalformedLinesWithFileAndLine) {
    struct Case {
        const char* line;
        const char* what;
    };
    // Rows go roughly from left to right through a line: frame number, key, action, touch fields,
    // then leftover words. Key names are case-sensitive, so 'z' is unknown, and "nan" is refused
    // although common number parsers read it. In the last rows, invisible characters and bytes
    // that are not valid UTF-8 are shown escaped, while a printable é stays as it is.
    const Case cases[] = {
        {"Z down", "'Z' is not a frame number"},
        {"-3 Z down", "'-3' is not a frame number"},
        {"1.5 Z down", "'1.5' is not a frame number"},
        {"0 Z down", "frame 0 does not exist (frame 1 is the first)"},
        {"99999999999999999999 Z down", "frame 99999999999999999999 is too large"},
        {"1000000000000 Z tap", "frame 1000000000000 is too large for a tap"},  // its release would be past the last
        {"10", "missing a key or 'touch' after the frame number"},
        {"10 z down", "unknown key 'z' (keys: Z X G Left Right Up Down, or touch)"},
        {"10 Space down", "unknown key 'Space' (keys: Z X G Left Right Up Down, or touch)"},
        {"10 Z", "missing down, up or tap after key Z"},
        {"10 Z press", "key action 'press' is not down, up or tap"},
        {"10 Z down now", "unexpected 'now' after the event"},
        {"10 touch 4 1 1 down", "touch point '4' is not 0, 1, 2 or 3"},
        {"10 touch 1 1 down", "a touch event is 'FRAME touch N X Y down|move|up'"},
        {"10 touch 1 x 1 down", "touch x 'x' is not a number"},
        {"10 touch 1 1 nan down", "touch y 'nan' is not a number"},
        {"10 touch 1 1 1 tap", "touch action 'tap' is not down, move or up"},
        {"10 touch 1 1 1 up 2", "unexpected '2' after the event"},
        // A long word is cut, and what cannot be seen is shown escaped.
        {"10 QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ down",
         "unknown key 'QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ\u2026' (keys: Z X G Left Right Up Down, or touch)"},
        {"10 \u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026"
         "\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026X down",
         "unknown key '\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026"
         "\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026' "
         "(keys: Z X G Left Right Up Down, or touch)"},  // cut between characters, never inside one
        {"10 \u202eZ down", "unknown key '\\u202eZ' (keys: Z X G Left Right Up Down, or touch)"},
        {"10 Z\u200b down", "unknown key 'Z\\u200b' (keys: Z X G Left Right Up Down, or touch)"},
        {"\xEF\xBB\xBF" "10 Z down", "'\\ufeff10' is not a frame number"},  // a byte-order mark only opens a file
        {"10 Z \xC0\x80\xff\u00e9", "key action '\\xc0\\x80\\xff\u00e9' is not down, up or tap"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("1 Z down\n# fine so far\n") + c.line + "\n";
        auto r = InputScript::parse(text, "keys.txt");
        ASSERT_TRUE(std::holds_alternative<ScriptError>(r)) << c.line;
        EXPECT_EQ(std::get<ScriptError>(r).message, std::string("keys.txt:3: ") + c.what);
    }
    // Bytes that are not text count one each, so a word of them is cut as short as any: a
    // lead byte with its continuations (F4 B5 B5 B5 reads past U+10FFFF) is four.
    std::string word, shown;
    // 30 groups of four make a word of 120 bytes. The message should show the first 40 of them,
    // ten groups, and then the ellipsis: the same limit of 40 as for ordinary characters, counted
    // before escaping.
    for (int i = 0; i < 30; ++i) word += "\xf4\xb5\xb5\xb5";
    for (int i = 0; i < 10; ++i) shown += "\\xf4\\xb5\\xb5\\xb5";
    auto r = InputScript::parse("10 Z " + word + "\n", "keys.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
    EXPECT_EQ(std::get<ScriptError>(r).message, "keys.txt:1: key action '" + shown + "\u2026' is not down, up or tap");
}

// The mark is dropped only at the very start of the text; the table above has one on the third
// line, where it becomes part of the word and is refused.
TEST(InputScript, AByteOrderMarkOpeningTheFileIsIgnoredAndLongLinesAreRefused) {
    auto bom = InputScript::parse("\xEF\xBB\xBF" "5 Z down\n", "s.txt");
    ASSERT_TRUE(std::holds_alternative<InputScript>(bom)) << std::get<ScriptError>(bom).message;
    EXPECT_EQ(std::get<InputScript>(bom).events(), (std::vector<ScriptEvent>{{5, Type::KeyDown, Key::Z, 0, 0, 0}}));

    // "# " and 4094 letters make 4096 bytes. The line end is not counted.
    const std::string comment = "# " + std::string(4094, 'c');  // the longest line allowed
    EXPECT_TRUE(std::holds_alternative<InputScript>(InputScript::parse(comment + "\n1 Z up\n", "s.txt")));
    // The first text is one byte over the limit. The second puts a line more than a mebibyte too
    // long at the end with no line break, so the limit must hold for an unfinished last line as
    // well. Being a comment does not exempt a line.
    const std::pair<std::string, std::string> cases[] = {
        {comment + "c\n1 Z up\n", "s.txt:1: the line is longer than 4096 bytes"},
        {"1 Z up\n" + comment + std::string(1 << 20, 'c'), "s.txt:2: the line is longer than 4096 bytes"},
    };
    for (const auto& [text, message] : cases) {
        auto r = InputScript::parse(text, "s.txt");
        ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
        EXPECT_EQ(std::get<ScriptError>(r).message, message);
    }
}

// Plays a parsed script into an Input frame by frame and checks the state the game would read.
TEST(InputScript, EventsReachTheInputOnTheirFrame) {
    // Frame 2 gets two events from different lines, and frame 3 gets the tap's release together
    // with the touch move.
    auto script = std::get<InputScript>(InputScript::parse("2 Z tap\n2 touch 0 10 20 down\n3 touch 0 11 21 move\n",
                                                           "s"));
    Input in;
    struct Want {
        bool held, pressed, released, touch_down, touch_pressed;
        double tx;
    };
    // One row for each frame. Pressed and released last a single frame, while held and down
    // persist: no touch up is scripted, so the touch is still down at x 11 on frame 4.
    const Want want[] = {
        {false, false, false, false, false, 0},  // frame 1: nothing yet
        {true, true, false, true, true, 10},     // frame 2: down is "pressed this frame"
        {false, false, true, true, false, 11},   // frame 3: the tap's up
        {false, false, false, true, false, 11},  // frame 4
    };
    for (std::uint64_t f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        // The frame is begun before its events are applied. Frame 4 has no events, yet released
        // must be false again by then, so the flags of the frame before may not linger.
        in.begin_frame();
        script.apply_frame(in, f);
        // Script frames count from 1, the table from 0.
        const Want& w = want[f - 1];
        EXPECT_EQ(in.held(Key::Z), w.held);
        EXPECT_EQ(in.pressed(Key::Z), w.pressed);
        EXPECT_EQ(in.released(Key::Z), w.released);
        EXPECT_EQ(in.touch(0).down, w.touch_down);
        EXPECT_EQ(in.touch(0).pressed, w.touch_pressed);
        EXPECT_EQ(in.touch(0).x, w.tx);
    }
}

// load() has to turn these paths down with an error instead of hanging on them or reading without
// end.
TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
    test::TempDir dir;
    const std::string fifo = dir.file("pipe"), big = dir.file("big.txt");
    // Must succeed, or the pipe's row would test a missing file instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: as large as it says, without the disk space.
    { std::ofstream(big, std::ios::binary) << "1 Z down\n"; }
    // 256 << 20 is 268435456, so this is one byte over the limit and matches the size in the
    // message. The stream above is a temporary, already closed here, so its text is written before
    // the file grows.
    std::filesystem::resize_file(big, (256u << 20) + 1);
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/dir/keys.txt", "/nonexistent/dir/keys.txt: cannot open the input script"},
        {"/", "/: is a directory, not an input script"},
        {"/dev/zero", "/dev/zero: is not a regular file, so not an input script"},  // endless
        {fifo, fifo + ": is not a regular file, so not an input script"},             // no writer: would wait
        {big, big + ": is 268435457 bytes, more than an input script may hold (256 MiB)"},
    };
    for (const auto& [path, message] : cases) {
        auto r = InputScript::load(path);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(r)) << path;
        // These messages start with the path alone; there is no line number, since no line was
        // parsed.
        EXPECT_EQ(std::get<ScriptError>(r).message, message);
    }
}

}  // namespace
}  // namespace vl
