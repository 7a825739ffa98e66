// The --bench report: what it says about a run's frames, and that timing a
// run leaves the game it plays unchanged.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/app.h"
#include "platform/bench_report.h"
#include "support/files.h"
#include "support/session.h"

namespace vl {
namespace {

TEST(BenchReport, NamesTheSlowestFrameByItsPartsAndThePeakOfLivingEntities) {
    BenchReport r(60);
    // frame, simulate, draw, view, present, whole (ns), living
    r.add({1, 100'000, 200'000, 50'000, 10'000, 400'000, 3});
    r.add({2, 20'000, 1'500'000, 60'000, 5'000, 1'600'000, 9});
    r.add({3, 30'000, 300'000, 50'000, 5'000, 400'000, 12});
    r.add({4, 30'000, 300'000, 50'000, 5'000, 400'000, 12});
    EXPECT_EQ(r.text(),
              "bench: 4 frames simulated\n"
              // 4 frames in 2.8 ms
              "bench: with drawing 1429 frames/s, 23.8 times real time at 60 frames/s\n"
              "bench: slowest frame 2: 1.600 ms (simulation 0.020, drawing 1.500, view 0.060, present 0.005, "
              "rest 0.015)\n"
              // the first frame to reach the peak
              "bench: peak 12 living entities, at frame 3\n");
}

TEST(BenchReport, AnEmptyRunReportsNoFrames) {
    EXPECT_EQ(BenchReport(60).text(), "bench: 0 frames simulated\n");
}

// A run through the title into the battle's first turns.
std::string bench_run(bool bench, const std::string& trace, std::string& out_text) {
    auto parsed = parse_options({"--headless", "--frames", "700", "--seed", "5", "--debug"});
    Options o = std::get<Options>(parsed);
    o.bench = bench;
    o.trace_path = trace;
    std::ostringstream out, err;
    auto prepared = App::prepare(o, test::assets(), out);
    auto& app = *std::get<std::unique_ptr<App>>(prepared);
    // Z every 4 frames, as the debug playthrough plays.
    struct Taps : Display {
        std::uint64_t frame = 0;
        bool poll(std::vector<ScriptEvent>& events) override {
            ++frame;
            if (frame % 4 == 0) events.push_back({0, ScriptEvent::Type::KeyDown, Key::Z});
            if (frame % 4 == 1 && frame > 1) events.push_back({0, ScriptEvent::Type::KeyUp, Key::Z});
            return true;
        }
        void present(const Picture&, const std::string&, const Image*) override {}
        void show_message(const std::string&, const std::string&) override {}
    } display;
    EXPECT_EQ(app.run(display, nullptr, nullptr, err), 0) << err.str();
    out_text = out.str();
    return test::slurp(trace);
}

TEST(BenchReport, ATimedRunPlaysTheSameGameAndReportsItsFramesAndPeak) {
    const test::TempDir dir;
    std::string plain_out, bench_out;
    const std::string plain = bench_run(false, dir.file("plain.jsonl"), plain_out);
    const std::string timed = bench_run(true, dir.file("timed.jsonl"), bench_out);
    EXPECT_TRUE(plain == timed) << "timing changed the trace";

    // The peak of living entities, counted from the trace's per-kind counts.
    std::size_t peak = 0, peak_frame = 0, frame = 0;
    std::istringstream lines(plain);
    for (std::string l; std::getline(lines, l);) {
        const auto at = l.find("\"counts\":{");
        if (at == std::string::npos) continue;
        ++frame;
        std::size_t living = 0;
        for (auto p = at + 10; l[p] != '}';) {
            p = l.find(':', p) + 1;
            std::size_t used = 0;
            living += std::stoul(l.substr(p), &used);
            p += used;
            if (l[p] == ',') ++p;
        }
        if (living > peak) peak = living, peak_frame = frame;
    }
    ASSERT_EQ(frame, 700u);

    EXPECT_EQ(bench_out.rfind("seed: 5\nbench: 700 frames simulated\nbench: with drawing ", 0), 0u) << bench_out;
    EXPECT_NE(bench_out.find("\nbench: without drawing "), std::string::npos) << bench_out;
    EXPECT_NE(bench_out.find("\nbench: slowest frame "), std::string::npos) << bench_out;
    EXPECT_NE(bench_out.find("\nbench: peak " + std::to_string(peak) + " living entities, at frame " +
                             std::to_string(peak_frame) + "\n"),
              std::string::npos)
        << bench_out;
    // The undrawn rerun played the same frames to the same state.
    EXPECT_EQ(bench_out.find("another state"), std::string::npos) << bench_out;
    EXPECT_EQ(plain_out, "seed: 5\n");
}

}  // namespace
}  // namespace vl
