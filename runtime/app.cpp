// The frame loop. Each frame runs in this order:
//   begin the frame; apply the script's and the display's input events (and
//   record them); forget the off-screen pictures if the display lost its
//   drawing context;
//   simulate (phases 1-5); draw (phase 6, headless runs too); present;
//   screenshots; the trace line; sounds to the audio device; release the
//   off-screen pictures of removed owners; message boxes; end the frame
//   (phase 7: room change, restart, end).
#include "runtime/app.h"

#include <chrono>
#include <string>

#include "runtime/png.h"
#include "runtime/text.h"
#include "runtime/state_hash.h"

namespace vl {

namespace {

// Sixteen hexadecimal digits, so that lines of hashes compare as text.
std::string hex64(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

}  // namespace

std::uint64_t seed_from_clock() {
    auto t = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto s = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Mixed so that runs started close together get unrelated seeds; kept
    // below 2^53 so the seed in the trace reads back exactly everywhere.
    std::uint64_t z = t ^ (s << 21) ^ 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) >> 11;
}

App::App(const Options& options, const Assets& assets, std::uint64_t seed)
    : options_(options),
      seed_(seed),
      game_(std::make_unique<Game>(assets, seed, options.world_config())),
      canvas_(std::make_unique<Canvas>()) {
    canvas_->set_reduce_flashing(options.reduce_flashing);
    trace_kinds_.all = options.trace_all_kinds;
    trace_kinds_.names = options.trace_kinds;
    game_->start();
}

std::variant<std::unique_ptr<App>, std::string> App::prepare(const Options& options, const Assets& assets,
                                                             std::ostream& out) {
    std::optional<InputScript> script;
    if (!options.input_path.empty()) {
        auto loaded = InputScript::load(options.input_path);
        if (auto* e = std::get_if<ScriptError>(&loaded)) return e->message;
        script = std::move(std::get<InputScript>(loaded));
    }
    const std::uint64_t seed = options.seed ? *options.seed : seed_from_clock();
    std::unique_ptr<App> app(new App(options, assets, seed));
    app->script_ = std::move(script);
    app->out_ = &out;
    if (options.bench) app->bench_.emplace(options.fps);
    if (!options.trace_path.empty()) {
        app->trace_.open(options.trace_path, std::ios::binary | std::ios::trunc);
        if (!app->trace_) return options.trace_path + ": cannot write the trace";
        app->trace_ << trace_header(seed, options.fps) << '\n';
    }
    if (!options.hashes_path.empty()) {
        app->hashes_.open(options.hashes_path, std::ios::binary | std::ios::trunc);
        if (!app->hashes_) return options.hashes_path + ": cannot write the hashes";
    }
    if (!options.record_path.empty()) {
        app->record_.open(options.record_path, std::ios::binary | std::ios::trunc);
        if (!app->record_) return options.record_path + ": cannot write the recording";
        // What else must match for the input to play the same game again.
        std::string replay = "vorlumen --seed " + std::to_string(seed);
        if (options.fps != 60) replay += " --fps " + std::to_string(options.fps);
        if (options.platform == Platform::Android) replay += " --platform android";
        if (options.debug) replay += " --debug";
        app->record_ << "# " << version_text() << ": the input of a session, by frame\n"
                     << "# replay: " << replay << " --input " << options.record_path << '\n';
        app->record_.flush();
        if (!app->record_) return options.record_path + ": cannot write the recording";
    }
    out << "seed: " << seed << '\n';
    out.flush();
    return app;
}

int App::run(Display& display, AudioDevice* audio, Clock* clock, std::ostream& err) {
    std::optional<FramePacer> pacer;
    if (clock) pacer.emplace(*clock, options_.fps);

    if (pacer) pacer->start();
    if (bench_ && !bench_start_) bench_start_.emplace(*game_);  // as the test or the launch left it
    while (!failed_) {
        if (pacer && game_->frame() > 0) pacer->wait();
        if (!hold(display, audio, pacer)) {
            closed_ = true;
            break;
        }
        if (!step(display, audio, err)) break;
    }
    return finish(err);
}

bool App::step(Display& display, AudioDevice* audio, std::ostream& err) {
    if (bench_ && !bench_start_) bench_start_.emplace(*game_);
    if (!frame(display, audio, err)) {
        closed_ = true;
        return false;
    }
    return !failed_ && !game_->ended() && !(options_.frames && game_->frame() >= *options_.frames);
}

int App::finish(std::ostream& err) {
    if (trace_.is_open()) {
        trace_.flush();
        if (!trace_) {
            err << printable(options_.trace_path) << ": cannot write the trace\n";
            return 2;
        }
    }
    if (record_.is_open()) {
        record_.flush();
        if (!record_) {
            err << printable(options_.record_path) << ": cannot write the recording\n";
            return 2;
        }
    }
    if (hashes_.is_open()) {
        hashes_.flush();
        if (!hashes_) {
            err << printable(options_.hashes_path) << ": cannot write the hashes\n";
            return 2;
        }
    }
    if (failed_) return 2;
    if (bench_) {
        std::optional<std::uint64_t> end;
        if (!closed_) end = state_hash(*game_);
        bench_->simulate_again(*bench_start_, bench_events_, end);
        *out_ << bench_->text();
        out_->flush();
    }
    if (!closed_) {
        for (const auto& s : options_.screenshots) {
            if (s.frame > game_->frame()) {
                err << printable(s.path) << ": not written: the game ended after frame " << game_->frame()
                    << ", before frame " << s.frame << '\n';
                return 2;
            }
        }
    }
    return 0;
}

bool App::paused(const Display& display) const {
    const WindowState w = display.state();
    return w.minimised || (options_.focus_pause && !w.focused);
}

bool App::hold(Display& display, AudioDevice* audio, std::optional<FramePacer>& pacer) {
    if (!paused(display)) return true;
    // The player is away: the game stands still, the sound with it, and the
    // frame schedule starts afresh on return instead of racing to catch up.
    if (audio) audio->pause(true);
    bool open = true;
    while (open && paused(display)) open = display.wait();
    if (audio) audio->pause(false);
    if (pacer) pacer->start();
    return open;
}

bool App::frame(Display& display, AudioDevice* audio, std::ostream& err) {
    Game& g = *game_;
    FrameLaps laps(bench_.has_value());
    laps.start();
    g.begin_frame();
    events_.clear();
    if (script_) script_->each_on(g.frame(), [&](const ScriptEvent& e) { events_.push_back(e); });
    if (!display.poll(events_)) return false;
    // A lost drawing context takes the off-screen pictures with it; their
    // owners make them again when they next draw.
    if (display.take_context_lost()) canvas_->lose_surfaces();
    for (ScriptEvent& e : events_) {
        e.frame = g.frame();
        apply(g.input, e);
        // A recording replays exactly: the same events, in the same order, on
        // the same frames, whether they came from a script or the window.
        if (record_.is_open()) record_ << script_line(e) << '\n';
    }
    if (record_.is_open() && !events_.empty()) record_.flush();
    if (bench_) bench_events_.insert(bench_events_.end(), events_.begin(), events_.end());

    g.simulate();
    laps.mark();
    const std::size_t living = g.entities().size();  // the removed were swept at the end of the simulation
    g.draw(*canvas_, bench_ ? std::function<void()>([&] { laps.mark(); }) : std::function<void()>());
    laps.mark();

    const Image* pointer = nullptr;
    const int p = g.pointer_image();
    if (p >= 0 && p < static_cast<int>(g.assets().images().size())) pointer = &g.assets().image(p);
    display.present(canvas_->screen(), g.caption(), pointer);
    laps.mark();

    for (const auto& s : options_.screenshots) {
        if (s.frame != g.frame()) continue;
        // The picture as the player sees it: the screen is opaque, so only
        // its colour is kept.
        const Picture& screen = canvas_->screen();
        PngImage png{Picture::kWidth, Picture::kHeight, 3, {}};
        png.pixels.reserve(static_cast<std::size_t>(Picture::kWidth) * Picture::kHeight * 3);
        for (std::size_t i = 0; i < screen.rgba.size(); i += 4)
            png.pixels.insert(png.pixels.end(), screen.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                              screen.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
        std::string error;
        if (!write_png(s.path, png, error)) {
            err << printable(error) << '\n';  // the file name may hold any byte
            failed_ = true;
        }
    }

    std::vector<SoundEvent> sounds = g.take_sounds();
    std::vector<std::string> messages = g.take_messages();
    if (trace_.is_open()) trace_ << trace_frame(g, trace_kinds_, sounds, messages) << '\n';
    if (audio) audio->apply(sounds);
    for (auto id : g.take_released_surfaces()) canvas_->surface_release(id);
    for (const auto& m : messages) display.show_message(g.caption(), m);

    const std::uint64_t frame = g.frame();
    g.end_frame();
    // After the room change, so the line holds the state the next frame starts from.
    if (hashes_.is_open()) hashes_ << frame << ' ' << hex64(state_hash(g)) << '\n';
    if (bench_) bench_->add(laps.finish(g.frame(), living));
    return true;
}

}  // namespace vl
