// The frame loop driver, run headless on the real game: traces that repeat
// byte for byte, screenshots of the drawn frame, the stop conditions, message
// boxes, and the display's input reaching the frame's handlers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "platform/app.h"
#include "platform/stop_signal.h"
#include "runtime/output_file.h"
#include "runtime/png.h"
#include "runtime/state_hash.h"
#include "support/app.h"
#include "support/files.h"
#include "support/session.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using test::options;
using test::prepare;
using test::refusal;
using test::slurp;
using test::spit;
using test::TempDir;

// Runs headless; returns the exit code, with the standard output and error.
int run_headless(const Options& o, std::string* out_text = nullptr, std::string* err_text = nullptr,
                 App** keep = nullptr) {
    std::ostringstream out, err;
    // Static, so the App handed out through keep outlives this call. The pointer holds only until
    // the next run_headless, whose assignment destroys the App before it.
    static std::unique_ptr<App> last;
    last = prepare(o, out);
    // -1 stands for a refused prepare. The callers here assert an exit code of 0, so a refusal
    // fails them before they look at output files.
    if (!last) return -1;
    // The display writes to the stream prepare already used, so out_text holds the seed line and
    // then whatever the run printed, in order.
    HeadlessDisplay display(out);
    int code = last->run(display, nullptr, nullptr, err);
    if (out_text) *out_text = out.str();
    if (err_text) *err_text = err.str();
    if (keep) *keep = last.get();
    return code;
}

// Splits at newlines and drops them. A final newline adds no empty element, so "a\nb\n" and "a\nb"
// both give two lines; a test that cares about the last newline must look at the text itself.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Into the battle and through a few menu moves: enough to create, move and
// remove entities and play sounds.
constexpr const char* kScript =
    "20 Z tap\n"
    "200 Right tap\n210 Left tap\n220 Z tap\n230 X tap\n"
    "240 Right down\n300 Right up\n";

TEST(App, SameSeedAndInputGiveByteIdenticalTraces) {
    TempDir dir;
    spit(dir.file("in.txt"), kScript);
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        std::string name = "t";  // built piecewise: g++ 12 at -O3 misreads "a" + b + "c" as overlapping
        name += std::to_string(i);
        name += ".jsonl";
        const std::string trace = dir.file(name);
        // 400 frames run well past the script's last event at frame 300, so the comparison also
        // covers frames without new input.
        Options o = options({"--headless", "--frames", "400", "--seed", "7"});
        o.input_path = dir.file("in.txt");
        o.trace_path = trace;
        o.trace_all_kinds = true;
        ASSERT_EQ(run_headless(o), 0);
        traces[i] = slurp(trace);
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole traces on a mismatch.
    EXPECT_TRUE(traces[0] == traces[1]);
    auto l = lines(traces[0]);
    // One header line and 400 frame lines, so l[n] is frame n. It is an ASSERT because l[400]
    // below would otherwise index past the end.
    ASSERT_EQ(l.size(), 401u);
    EXPECT_EQ(l[0], std::string("{\"seed\":7,\"fps\":60,\"version\":\"") + VORLUMEN_VERSION + "\"}");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(l[1].rfind("{\"frame\":1,\"room\":\"title\",\"global\":{\"huihe\":-1,", 0), 0u) << l[1];
    EXPECT_EQ(l[400].rfind("{\"frame\":400,", 0), 0u);
    // Shows that the script really got into the battle; two equal traces of the title alone would
    // prove little.
    EXPECT_NE(traces[0].find("\"room\":\"fight1\""), std::string::npos);
}

// An entity that ends the program with a message box on a given frame.
struct Ender : EntityOf<Ender> {
    static constexpr KindInfo info{"ender"};
    std::uint64_t at = 0;
    void on_step(World& w) override {
        // Tested for equality, so the message and the ending happen on one frame only. The quotes
        // in the text make the trace escape them while the standard output shows them as they are.
        if (w.frame() == at) {
            w.show_message("bye \"now\"");
            w.end_program();
        }
    }
};

TEST(App, TheGameEndingStopsTheRunAndAMessageIsPrintedAndTraced) {
    TempDir dir;
    // No --frames here: the entity is what ends the run.
    Options o = options({"--headless", "--seed", "1"});
    o.trace_path = dir.file("t.jsonl");
    std::ostringstream out, err;
    // Prepared by hand instead of through run_headless, because the entity has to be created
    // between prepare and run.
    auto app = prepare(o, out);
    ASSERT_TRUE(app);
    app->game().create<Ender>(0, 0, 0).at = 5;
    HeadlessDisplay display(out);
    EXPECT_EQ(app->run(display, nullptr, nullptr, err), 0);
    EXPECT_EQ(app->game().frame(), 5u);
    EXPECT_TRUE(app->game().ended());
    EXPECT_EQ(out.str(), "seed: 1\nmessage: bye \"now\"\n");
    auto l = lines(slurp(o.trace_path));
    // The header and frames 1 to 5: the frame that ends the program still gets its line. That line
    // closes with the message, and frame 4, which showed none, has no such key.
    ASSERT_EQ(l.size(), 6u);
    EXPECT_NE(l[5].find(",\"message\":\"bye \\\"now\\\"\"}"), std::string::npos) << l[5];
    EXPECT_EQ(l[4].find("\"message\""), std::string::npos);
}

TEST(App, StopsAfterTheLastFrameAskedFor) {
    App* app = nullptr;
    ASSERT_EQ(run_headless(options({"--headless", "--frames", "3", "--seed", "1"}), nullptr, nullptr, &app), 0);
    EXPECT_EQ(app->game().frame(), 3u);
}

// --hashes: one line a frame, its number and the state the next frame starts
// from, the same as a game stepped beside it with the same input.
TEST(App, HashesAreEachFramesStateAfterIt) {
    TempDir dir;
    spit(dir.file("keys.txt"), kScript);
    Options o = options({"--headless", "--frames", "260", "--seed", "4"});
    o.input_path = dir.file("keys.txt");
    o.hashes_path = dir.file("hashes.txt");
    App* app = nullptr;
    ASSERT_EQ(run_headless(o, nullptr, nullptr, &app), 0);
    const auto got = lines(slurp(o.hashes_path));
    // There is no header line in this file, so frame f is at got[f - 1].
    ASSERT_EQ(got.size(), 260u);

    // Must have the same seed as the options above, or the states differ from the start.
    test::Session s(4);
    const auto script = std::get<InputScript>(InputScript::parse(kScript, "keys.txt"));
    for (std::uint64_t f = 1; f <= 260; ++f) {
        // The order matters: the frame begins, its input is applied, it is simulated, the sounds
        // and messages are taken and dropped, and the frame ends. Only then is the state hashed,
        // so the hash includes whatever end_frame changes.
        s.game.begin_frame();
        script.each_on(f, [&](const ScriptEvent& e) { apply(s.game.input, e); });
        s.game.simulate();
        s.game.take_sounds();
        s.game.take_messages();
        s.game.end_frame();
        // Large enough for the longest line: 20 digits, a space, 16 hex digits and the terminating
        // zero make 38. The hash is padded with zeros to a fixed width.
        char want[40];
        std::snprintf(want, sizeof want, "%llu %016llx", static_cast<unsigned long long>(f),
                      static_cast<unsigned long long>(state_hash(s.game)));
        ASSERT_EQ(got[f - 1], want) << "frame " << f;
    }

    // Only the path changes from the run above, so the missing folder is what causes the refusal.
    o.hashes_path = dir.file("no/such/dir/h.txt");
    EXPECT_EQ(refusal(o), o.hashes_path + ": cannot write the hashes: No such file or directory");
}

TEST(App, ScreenshotIsTheFrameAsDrawn) {
    TempDir dir;
    Options o = options({"--headless", "--frames", "40", "--seed", "3"});
    // Frame 40 is also the last one asked for, so this covers a screenshot due on the frame where
    // the run stops.
    o.screenshots = {{2, dir.file("two.png")}, {40, dir.file("forty.png")}};
    ASSERT_EQ(run_headless(o), 0);

    // The same frames drawn by the test session.
    test::Session s(3);
    s.draw = true;
    for (std::uint64_t f : {2u, 40u}) {
        // run takes a number of frames to advance, not a frame to reach: after the picture of
        // frame 2 it is asked for 40 - 2 = 38 more.
        s.run(static_cast<int>(f - s.game.frame()));
        auto png = read_png(dir.file(f == 2 ? "two.png" : "forty.png"));
        ASSERT_TRUE(png);
        ASSERT_EQ(png->width, 640);
        ASSERT_EQ(png->height, 480);
        ASSERT_EQ(png->channels, 3);
        std::vector<std::uint8_t> rgb;
        const auto& px = s.canvas.screen().rgba;
        // The canvas holds four bytes a pixel and the PNG three, so the fourth byte of each pixel
        // is skipped before comparing.
        for (std::size_t i = 0; i < px.size(); i += 4) rgb.insert(rgb.end(), px.begin() + i, px.begin() + i + 3);
        EXPECT_TRUE(png->pixels == rgb) << "frame " << f;
    }
}

TEST(App, FailuresAreOneLineAndExitCodeTwo) {
    TempDir dir;
    std::string err;
    {
        // Known before the first frame, not after the frames before it.
        Options o = options({"--headless", "--frames", "3", "--seed", "1"});
        o.screenshots = {{2, dir.file("missing/dir/shot.png")}};
        EXPECT_EQ(refusal(o), dir.file("missing/dir/shot.png") + ": cannot write: No such file or directory");
    }
    {
        // The game ends before the frame of the screenshot.
        Options o = options({"--headless", "--seed", "1"});
        // Without --frames nothing says beforehand that frame 9 is out of reach, so this failure
        // can only come from the run, as exit code 2 and a line on the error stream.
        o.screenshots = {{9, dir.file("late.png")}};
        std::ostringstream out, e;
        auto app = prepare(o, out);
        app->game().create<Ender>(0, 0, 0).at = 4;
        HeadlessDisplay display(out);
        EXPECT_EQ(app->run(display, nullptr, nullptr, e), 2);
        EXPECT_EQ(e.str(), dir.file("late.png") + ": not written: the game ended after frame 4, before frame 9\n");
        EXPECT_FALSE(fs::exists(dir.file("late.png")));
    }
    {
        Options o = options({"--headless"});
        o.input_path = dir.file("none.txt");
        EXPECT_EQ(refusal(o), dir.file("none.txt") + ": cannot open the input script");
    }
    {
        // The first line is valid, so the script is refused for its second line alone.
        spit(dir.file("bad.txt"), "1 Z down\n2 Q down\n");
        Options o = options({"--headless"});
        o.input_path = dir.file("bad.txt");
        o.seed = 1;
        EXPECT_EQ(refusal(o),
                  dir.file("bad.txt") + ":2: unknown key 'Q' (keys: Z X G Left Right Up Down, or touch)");
    }
    {
        Options o = options({"--headless"});
        o.trace_path = dir.file("no/such/dir/t.jsonl");
        o.seed = 1;
        EXPECT_EQ(refusal(o), dir.file("no/such/dir/t.jsonl") + ": cannot write the trace: No such file or directory");
    }
}

TEST(App, SeedNotGivenIsDrawnAndPrinted) {
    std::ostringstream out;
    // prepare itself prints the seed; the run is not started here. The number differs between
    // runs, so the text is compared with what the App reports.
    auto app = prepare(options({"--headless", "--frames", "1"}), out);
    ASSERT_TRUE(app);
    EXPECT_EQ(out.str(), "seed: " + std::to_string(app->seed()) + "\n");
}

// A display that delivers a key press on one frame and is closed on another,
// counting what it was shown.
class FakeDisplay final : public Display {
public:
    // polls is raised before it is compared, so the first call is number 1 and a press_on or
    // close_on left at 0 does not fire.
    int polls = 0, presents = 0, close_on = 0, press_on = 0;
    std::string caption;
    bool poll(std::vector<ScriptEvent>& events) override {
        ++polls;
        if (polls == press_on) events.push_back({0, ScriptEvent::Type::KeyDown, Key::X});
        return polls != close_on;
    }
    void present(const Picture&, const std::string& c, const Image*) override {
        ++presents;
        caption = c;
    }
    void show_message(const std::string&, const std::string&) override {}
};

// Notes the frames on which each key counts as pressed. A key held over several frames should
// appear once, on the frame it went down.
struct KeyWatcher : EntityOf<KeyWatcher> {
    static constexpr KindInfo info{"key_watcher"};
    std::vector<std::uint64_t> pressed_x, pressed_g;
    void on_step(World& w) override {
        if (w.input.pressed(Key::X)) pressed_x.push_back(w.frame());
        if (w.input.pressed(Key::G)) pressed_g.push_back(w.frame());
    }
};

TEST(App, DisplayAndScriptInputReachTheHandlersOfTheirFrameAndClosingStops) {
    TempDir dir;
    spit(dir.file("in.txt"), "2 G down\n4 G up\n");
    // Neither --headless nor --frames is given: the fake display takes the window's place, and its
    // closing is what stops the run.
    Options o = options({"--seed", "1"});
    o.input_path = dir.file("in.txt");
    std::ostringstream out, err;
    auto app = prepare(o, out);
    ASSERT_TRUE(app);
    auto& watcher = app->game().create<KeyWatcher>(0, 0, 0);
    // Kept so the entity can be looked up again after the run, with a null check, instead of
    // trusting a reference taken before it.
    const EntityRef ref = watcher.ref();
    FakeDisplay display;
    display.press_on = 2;
    display.close_on = 4;
    EXPECT_EQ(app->run(display, nullptr, nullptr, err), 0);
    EXPECT_EQ(display.presents, 3);  // the frame that found the window closed is not run
    // The counter has already moved to 4 when the poll of that frame reports the window closed,
    // hence 4 here but only 3 pictures presented.
    EXPECT_EQ(app->game().frame(), 4u);
    EXPECT_EQ(display.caption, app->game().caption());
    auto* w = static_cast<KeyWatcher*>(app->game().get(ref));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pressed_x, std::vector<std::uint64_t>{2});
    // G stays down from frame 2 until the script lifts it on frame 4, yet frame 3 is not listed:
    // pressed means newly down.
    EXPECT_EQ(w->pressed_g, std::vector<std::uint64_t>{2});
}

// --- The files a run writes -------------------------------------------------

// A folder holding an input script, a FIFO, a link to the script, a
// read-only file and an unrelated file named as a careless temporary would
// be, and what each held at the start.
struct OutputFixture {
    // Declared first because the paths below are built from it, and members are initialised in the
    // order they are declared.
    TempDir dir;
    std::string in = dir.file("in.txt"), fifo = dir.file("pipe"), link = dir.file("link.txt"),
                locked = dir.file("locked.png"), kept_tmp = dir.file("shot.png.tmp");
    OutputFixture() {
        spit(in, "20 Z tap\n");
        spit(locked, "locked");
        spit(kept_tmp, "someone else's");
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        fs::create_symlink(in, link);
        // Must follow the spit above, since the file can no longer be opened for writing by an
        // ordinary user after this.
        fs::permissions(locked, fs::perms::owner_read);
    }
    // Nothing the run should not have touched was touched.
    void untouched() const {
        EXPECT_EQ(slurp(in), "20 Z tap\n");
        EXPECT_EQ(slurp(kept_tmp), "someone else's");
        // Only its type is checked: opening a pipe to read would block while no writer has it
        // open.
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all, fs::perms::owner_read);
    }
};

TEST(App, OutputsThatWouldReplaceOrBlockAreRefusedBeforeTheFirstFrame) {
    OutputFixture f;
    // The same file as f.in under another spelling, so comparing the two paths as text would miss
    // the clash.
    const std::string in2 = f.dir.file("./in.txt");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Screenshots have to go to regular files, so a pipe, a device or a folder is refused by its
    // type. Traces and recordings are refused by what opening or writing them gives: a pipe fails
    // for want of a reader, and /dev/full opens normally but fails each write, so its message
    // shows that a write is tried early.
    std::vector<Case> cases = {
        {{"--screenshot", "1:" + f.fifo}, f.fifo + ": cannot write: it is a named pipe, not a regular file"},
        {{"--screenshot", "1:/dev/null"}, "/dev/null: cannot write: it is a character device, not a regular file"},
        {{"--screenshot", "1:" + f.dir.file("")}, f.dir.file("") + ": cannot write: it is a directory, not a regular file"},
        {{"--trace", f.fifo}, f.fifo + ": cannot write the trace: no program reads this pipe"},
        {{"--record", f.fifo}, f.fifo + ": cannot write the recording: no program reads this pipe"},
        {{"--trace", f.dir.path.string()}, f.dir.path.string() + ": cannot write the trace: Is a directory"},
        {{"--trace", "/dev/full"}, "/dev/full: cannot write the trace: No space left on device"},
        {{"--record", "/dev/full"}, "/dev/full: cannot write the recording: No space left on device"},
        // One file in two roles, however it is spelt.
        {{"--input", f.in, "--trace", in2}, "--trace: '" + in2 + "' is also the --input script '" + f.in + "'"},
        {{"--input", f.in, "--record", f.link}, "--record: '" + f.link + "' is also the --input script '" + f.in + "'"},
        {{"--input", f.link, "--screenshot", "3:" + in2},
         "--screenshot: '" + in2 + "' is also the --input script '" + f.link + "'"},
        {{"--trace", f.dir.file("t.jsonl"), "--record", f.dir.file("./t.jsonl")},
         "--record: '" + f.dir.file("./t.jsonl") + "' is also the --trace file '" + f.dir.file("t.jsonl") + "'"},
    };
    // The superuser may write any file, so only others are refused a read-only one.
    if (::geteuid() != 0) cases.push_back({{"--screenshot", "1:" + f.locked}, f.locked + ": cannot write: Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string_view> args{"--headless", "--seed", "1", "--frames", "3"};
        // These views point into the strings of cases, which outlives the loop.
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(refusal(options(args)), c.message);
        f.untouched();
    }
    EXPECT_FALSE(fs::exists(f.dir.file("t.jsonl")));  // refused before anything was opened
}

TEST(App, AScreenshotReplacesItsFileWholeAndNothingElse) {
    OutputFixture f;
    const std::string shot = f.dir.file("shot.png"), linked = f.dir.file("linked.png"), via = f.dir.file("via.png");
    spit(shot, "old");
    // An unusual mode, 0640, set so that the check after the run can tell a kept mode from one
    // given to a newly made file.
    fs::permissions(shot, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    spit(linked, "old");
    fs::create_symlink(linked, via);
    Options o = options({"--headless", "--seed", "1", "--frames", "2"});
    o.screenshots = {{1, shot}, {2, via}};
    ASSERT_EQ(run_headless(o), 0);
    EXPECT_TRUE(read_png(shot));
    EXPECT_EQ(fs::status(shot).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Through a link the file linked to is replaced, and the link stays.
    EXPECT_TRUE(fs::is_symlink(via));
    EXPECT_TRUE(read_png(linked));
    // Includes shot.png.tmp, so the screenshot of shot.png may not use that name for its
    // temporary.
    f.untouched();
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.dir.path)) ++files;
    // Five from the fixture (in.txt, pipe, link.txt, locked.png, shot.png.tmp) and three made
    // here: shot.png, linked.png and via.png.
    EXPECT_EQ(files, 8u) << "a temporary file was left behind";
}

TEST(App, AFullDiskIsReportedWithItsCauseAndTheOldFileKept) {
    TempDir dir;
    const std::string path = dir.file("shot.png");
    spit(path, "old");
    // Stands in for the system's write: it returns -1 and sets errno, from which the text of the
    // error is made.
    const WriteBytes full = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    std::string error;
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(replace_file(path, bytes, error, full));
    EXPECT_EQ(error, path + ": cannot write: No space left on device");
    EXPECT_EQ(slurp(path), "old");
    // Only shot.png is left, so the failed attempt removed its temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    // The same call with the default writer succeeds, so the failure above came from the writer
    // and leaves nothing that blocks a later try.
    ASSERT_TRUE(replace_file(path, bytes, error)) << error;
    EXPECT_EQ(slurp(path), "\x01\x02\x03");
}

// An entity that sends the process a signal on a given frame.
struct Signaller : EntityOf<Signaller> {
    static constexpr KindInfo info{"signaller"};
    std::uint64_t at = 0;
    int signal = 0;
    void on_step(World& w) override {
        // raise returns only after the handler has run, so the stop request arrives in the middle
        // of this frame's step, not between frames.
        if (w.frame() == at) std::raise(signal);
    }
};

TEST(App, AStopSignalEndsTheRunAfterItsFrameWithTheFilesWhole) {
    // Needed before any signal is raised: the default action of SIGINT and SIGTERM would end the
    // test process.
    catch_stop_signals();
    // The exit codes follow the shell's custom of 128 plus the signal number: 128 + 2 = 130 and
    // 128 + 15 = 143. The second round also shows that the first stop request does not carry over,
    // as it too must reach frame 5.
    for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        Options o = options({"--headless", "--seed", "1"});
        o.trace_path = dir.file("t.jsonl");
        o.record_path = dir.file("rec.txt");
        std::ostringstream out, err;
        auto app = prepare(o, out);
        ASSERT_TRUE(app);
        auto& s = app->game().create<Signaller>(0, 0, 0);
        s.at = 5;
        s.signal = signal;
        HeadlessDisplay display(out);
        EXPECT_EQ(app->run(display, nullptr, nullptr, err), code);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(app->game().frame(), 5u);
        const std::string trace = slurp(o.trace_path);
        EXPECT_EQ(lines(trace).size(), 6u);
        // lines() cannot tell whether the last line was finished, so its newline is checked here.
        EXPECT_EQ(trace.back(), '\n');
    }
}

}  // namespace
}  // namespace vl
