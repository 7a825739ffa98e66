// The benchmarks' main: runs them as Google Benchmark's own main does, and
// after the usual report puts each renderer scene beside the same scene drawn
// by pixman (bench/peer_bench.cpp) and the memory floor, and the drawn
// playthrough's mean frame beside its floor, all from this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Forwards everything to the usual display and keeps each benchmark's real
// time per iteration: the median aggregate when repetitions report one, else
// the median of the runs.
class PeerTable : public benchmark::BenchmarkReporter {
public:
    explicit PeerTable(benchmark::BenchmarkReporter* display) : display_(display) {}

    // The library runs no benchmarks when this returns false, so the display's answer is passed
    // back unchanged.
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    // Called repeatedly during the run, so it only gathers. Nothing is compared until Finalize,
    // when the times of both sides of every pair have come in.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A failed run has no meaningful time. Leaving it out makes time() report the name as
            // absent, while the display below still receives it.
            if (r.error_occurred) continue;
            // The adjusted time is in the benchmark's own unit and the multiplier is that unit's
            // count per second: 2.5 ms gives 2.5 * 1e9 / 1e3 = 2,500,000 ns. Everything stored is
            // in ns, so benchmarks with different units can be compared.
            const double ns = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            // The run name carries no aggregate suffix, so a median and the repetitions behind it
            // share one key.
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    median_[name] = ns;
                    // Assignment here and try_emplace below let the median's counters win
                    // whichever arrives first.
                    counters_[name] = r.counters;
                }
            } else {
                runs_[name].push_back(ns);
                counters_.try_emplace(name, r.counters);
            }
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override {
        // The display finishes first so that the table lands below its report, on the same stream.
        display_->Finalize();
        print(display_->GetOutputStream());
    }

private:
    // Gives ns per iteration, or nothing when the benchmark was filtered out, failed or was not
    // built.
    std::optional<double> time(const std::string& name) const {
        if (auto m = median_.find(name); m != median_.end()) return m->second;
        auto it = runs_.find(name);
        if (it == runs_.end() || it->second.empty()) return std::nullopt;
        // Sorts a copy, as the method is const. An even count averages the middle two: 4, 1, 3, 2
        // gives 2.5.
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // Keeps one decimal below 10 us: 2,340 ns reads "2.3 us" and 152,400 ns reads "152 us".
    static std::string micros(double ns) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ns < 10000 ? "%.1f us" : "%.0f us", ns / 1000);
        return buf;
    }

    void print(std::ostream& out) const {
        // The names are looked up exactly as registered. A renamed benchmark raises no error; its
        // figure or its whole row just disappears.
        struct Scene {
            const char* what;
            const char* ours;
            std::vector<const char*> peers;  // pixman's ways of doing it
            std::vector<const char*> floor;  // the passes over memory it needs at the least
        };
        const std::vector<Scene> scenes = {
            {"640 x 480 image at alpha 0.5", "BM_FullScreenImageHalfAlpha", {"BM_Pixman_FullScreenImageHalfAlpha"},
             {"BM_MemoryFloor_read_modify_write"}},
            {"300 turned, stretched, masked bones", "BM_RotatedMaskedSprites/300",
             {"BM_Pixman_RotatedMaskedSprites/300"}, {}},
            {"100 rain streaks, turned, fading", "BM_TurnedSmallSprites/streaks",
             {"BM_Pixman_TurnedSmallSprites/streaks"}, {}},
            {"100 spears at 1.5x, turned", "BM_TurnedSmallSprites/spears", {"BM_Pixman_TurnedSmallSprites/spears"},
             {}},
            {"2,100 glyphs at alpha 0.8", "BM_ManySmallGlyphs",
             {"BM_Pixman_ManySmallGlyphs/composite", "BM_Pixman_ManySmallGlyphs/glyph_cache"}, {}},
            {"clear + show the room in place", "BM_FrameInPlace", {"BM_Pixman_FrameAndTurnedView/0"},
             {"BM_MemoryFloor_store", "BM_MemoryFloor_read_modify_write"}},
            {"clear + view turned by 30 degrees", "BM_FrameAndTurnedView/30", {"BM_Pixman_FrameAndTurnedView/30"},
             {"BM_MemoryFloor_store", "BM_MemoryFloor_copy"}},
        };
        bool header = false;
        for (const Scene& s : scenes) {
            const auto ours = time(s.ours);
            if (!ours) continue;
            std::string line = s.what;
            // Pads the label into a column. A label over 38 characters would be cut.
            line.resize(38, ' ');
            line += micros(*ours);
            bool any = false;
            for (const char* p : s.peers) {
                const auto t = time(p);
                if (!t) continue;
                char ratio[24];
                // Pixman at 300 us against ours at 100 us shows (3.00).
                std::snprintf(ratio, sizeof ratio, " (%.2f)", *t / *ours);
                line += (any ? "; " : "   pixman ") + micros(*t) + ratio;
                any = true;
            }
            double floor = 0;
            // The floor is the sum of all its passes, so one missing time withholds it rather than
            // showing too low a figure. An empty list also means unknown, not zero.
            bool floor_known = !s.floor.empty();
            for (const char* f : s.floor) {
                const auto t = time(f);
                if (t) floor += *t;
                else floor_known = false;
            }
            if (floor_known) line += "   floor " + micros(floor);
            // Our time alone compares nothing. The header waits for the first row that survives,
            // so a filtered run prints no bare heading.
            if (!any && !floor_known) continue;
            if (!header) {
                out << "\nRenderer beside pixman, this run (median real time; in brackets pixman's time over ours, "
                       "above 1 when ours is faster; floor: the frame's passes over memory at the least)\n";
                header = true;
            }
            out << line << "\n";
        }
        playthrough(out);
        out.flush();
    }

    // The drawn playthrough's mean frame beside what its passes over the
    // whole frame cost at the least (bench/game_bench.cpp counts them).
    void playthrough(std::ostream& out) const {
        const std::string name = "BM_Playthrough/drawn";
        const auto whole = time(name);
        const auto c = counters_.find(name);
        const auto store = time("BM_MemoryFloor_store"), rmw = time("BM_MemoryFloor_read_modify_write"),
                   copy = time("BM_MemoryFloor_copy");
        if (!whole || c == counters_.end() || !store || !rmw || !copy) return;
        const auto counter = [&](const char* key) {
            const auto it = c->second.find(key);
            // A missing counter reads as 0, which for "frames" ends in the return below, before
            // the division.
            return it == c->second.end() ? 0.0 : static_cast<double>(it->second);
        };
        const double frames = counter("frames");
        if (frames <= 0) return;
        const double stores = counter("floor_stores"), rmws = counter("floor_rmws"), copies = counter("floor_copies");
        // One iteration is a whole playthrough, hence the division by frames, while the floor
        // counters are already averages per frame. With 1 store at 10 us, 1.5 read-modify-writes
        // at 20 us and 0.1 copies at 30 us, the floor is 10 + 30 + 3 = 43 us.
        const double mean = *whole / frames, floor = stores * *store + rmws * *rmw + copies * *copy;
        char line[256];
        std::snprintf(line, sizeof line,
                      "\nDebug playthrough, drawn: mean frame %s, floor %s (a frame: %.2f stores, %.2f "
                      "read-modify-writes, %.2f copies of the frame), %.2f times the floor\n",
                      micros(mean).c_str(), micros(floor).c_str(), stores, rmws, copies, mean / floor);
        out << line;
    }

    benchmark::BenchmarkReporter* display_;  // the library's own, kept for the whole run
    std::map<std::string, double> median_;
    std::map<std::string, std::vector<double>> runs_;
    std::map<std::string, benchmark::UserCounters> counters_;  // the median's, else the first run's
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the flags it knows out of argv, so whatever is left over is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PeerTable table(benchmark::CreateDefaultDisplayReporter());
    // The table stands in for the display reporter and must outlive this call, which ends by
    // calling its Finalize.
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
