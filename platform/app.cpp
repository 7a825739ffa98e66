// The frame loop. Each frame runs in this order:
//   begin the frame; apply the script's and the display's input events (and
//   record them); forget the off-screen pictures if the display lost its
//   drawing context;
//   simulate (phases 1-5); draw (phase 6, headless runs too); present;
//   screenshots; the trace line; sounds to the audio device; release the
//   off-screen pictures of removed owners; message boxes; end the frame
//   (phase 7: room change, restart, end).
#include "platform/app.h"

#include <chrono>
#include <string>

#include "assembly/rooms.h"
#include "runtime/png.h"
#include "runtime/state_hash.h"
#include "platform/stop_signal.h"
#include "runtime/text.h"

namespace vl {

namespace {

// Sixteen hexadecimal digits, so that lines of hashes compare as text.
std::string hex64(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

// The game's pointer image, or null while it has set none.
const Image* pointer_of(const Game& g) {
    const int p = g.pointer_image();
    if (p >= 0 && p < static_cast<int>(g.assets().images().size())) return &g.assets().image(p);
    return nullptr;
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
      game_(std::make_unique<Game>(assets, make_rooms(), seed, options.world_config())),
      canvas_(std::make_unique<Canvas>()) {
    canvas_->set_reduce_flashing(options.reduce_flashing);
    trace_kinds_.all = options.trace_all_kinds;
    trace_kinds_.names = options.trace_kinds;
    game_->start();
}

namespace {

// One file in two roles would be overwritten while it is read, or written
// by two streams at once: files are told apart by what they are, not by how
// they are spelt. Terminals and devices like /dev/null may take any number.
std::string same_file_twice(const Options& o) {
    struct Role {
        const char* option;  // for the message
        const char* as;      // what the earlier role is, after "is also"
        const std::string& path;
    };
    std::vector<Role> roles;
    if (!o.input_path.empty()) roles.push_back({"--input", "the --input script", o.input_path});
    if (!o.trace_path.empty()) roles.push_back({"--trace", "the --trace file", o.trace_path});
    if (!o.record_path.empty()) roles.push_back({"--record", "the --record file", o.record_path});
    if (!o.hashes_path.empty()) roles.push_back({"--hashes", "the --hashes file", o.hashes_path});
    for (const auto& s : o.screenshots) roles.push_back({"--screenshot", "another --screenshot", s.path});
    std::vector<FileIdentity> ids;
    for (const Role& r : roles) ids.push_back(file_identity(r.path));
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (ids[i].character_device) continue;
        for (std::size_t j = 0; j < i; ++j)
            if (ids[i] == ids[j])
                return std::string(roles[i].option) + ": '" + roles[i].path + "' is also " +
                       roles[j].as + " '" + roles[j].path + "'";
    }
    return {};
}

// Opens a stream and writes its first lines out at once, so a file that
// cannot take them stops the run before its first frame.
std::string open_stream(std::optional<OutputStream>& stream, const std::string& path, std::string_view what,
                        const std::string& head) {
    auto opened = OutputStream::open(path, what);
    if (auto* e = std::get_if<std::string>(&opened)) return *e;
    stream.emplace(std::move(std::get<OutputStream>(opened)));
    stream->put(head);
    if (!stream->flush()) return stream->error();
    return {};
}

}  // namespace

std::variant<std::unique_ptr<App>, std::string> App::prepare(const Options& options, const Assets& assets,
                                                             std::ostream& out) {
    std::optional<InputScript> script;
    if (!options.input_path.empty()) {
        auto loaded = InputScript::load(options.input_path);
        if (auto* e = std::get_if<ScriptError>(&loaded)) return e->message;
        script = std::move(std::get<InputScript>(loaded));
    }
    if (auto e = same_file_twice(options); !e.empty()) return e;
    // A screenshot that cannot be written is known now, not after the frames before it.
    for (const auto& s : options.screenshots)
        if (auto e = check_replaceable(s.path); !e.empty()) return e;
    const std::uint64_t seed = options.seed ? *options.seed : seed_from_clock();
    std::unique_ptr<App> app(new App(options, assets, seed));
    app->script_ = std::move(script);
    app->out_ = &out;
    if (options.bench) app->bench_.emplace(options.fps);
    if (!options.trace_path.empty()) {
        auto e = open_stream(app->trace_, options.trace_path, "the trace", trace_header(seed, options.fps) + '\n');
        if (!e.empty()) return e;
    }
    if (!options.hashes_path.empty()) {
        auto e = open_stream(app->hashes_, options.hashes_path, "the hashes", "");
        if (!e.empty()) return e;
    }
    if (!options.record_path.empty()) {
        // What else must match for the input to play the same game again.
        std::string replay = "vorlumen --seed " + std::to_string(seed);
        if (options.fps != 60) replay += " --fps " + std::to_string(options.fps);
        if (options.platform == Platform::Android) replay += " --platform android";
        if (options.debug) replay += " --debug";
        const std::string head = "# " + version_text() + ": the input of a session, by frame\n" +
                                 "# replay: " + replay + " --input " + shell_word(options.record_path) + '\n';
        auto e = open_stream(app->record_, options.record_path, "the recording", head);
        if (!e.empty()) return e;
    }
    out << "seed: " << seed << '\n';
    out.flush();
    return app;
}

int App::run(Display& display, AudioDevice* audio, Clock* clock, std::ostream& err) {
    std::optional<FramePacer> pacer;
    if (clock) pacer.emplace(*clock, options_.fps);

    if (pacer) pacer->start();
    while (true) {
        if (pacer && game_->frame() > 0) pacer->wait();
        if (!hold(display, audio, pacer)) {
            closed_ = true;
            break;
        }
        if (!step(display, audio, err)) break;
    }
    return end_run(err);
}

bool App::step(Display& display, AudioDevice* audio, std::ostream& err) {
    if (failed_) return false;
    if (bench_ && !bench_start_) bench_start_.emplace(*game_);  // as the test or the launch left it
    if (!frame(display, audio, err)) {
        closed_ = true;
        return false;
    }
    if (failed_ || stopped_ || game_->ended() || (options_.frames && counted() >= *options_.frames)) return false;
    if ((stop_signal_ = take_stop_signal())) return false;
    return true;
}

int App::end_run(std::ostream& err) {
    if (driver_) driver_->finish(*out_);
    // The files are closed whole whatever ended the run; a failed write was
    // reported when it happened.
    for (auto* stream : {&trace_, &record_, &hashes_}) {
        if (*stream && !(*stream)->close() && !failed_) {
            err << printable((*stream)->error()) << '\n';
            failed_ = true;
        }
    }
    if (failed_) return 2;
    if (stop_signal_) return 128 + stop_signal_;
    if (bench_) {
        std::optional<std::uint64_t> end;
        if (!closed_) end = state_hash(*game_);
        bench_->simulate_again(*bench_start_, bench_events_, end);
        *out_ << bench_->text();
        out_->flush();
    }
    if (!closed_) {
        for (const auto& s : options_.screenshots) {
            if (s.frame > counted()) {
                err << printable(s.path) << ": not written: the game ended after frame " << counted()
                    << ", before frame " << s.frame << '\n';
                return 2;
            }
        }
    }
    return 0;
}

void App::written(OutputStream& stream, std::ostream& err) {
    // The run stops after this frame: playing on would lose every later line.
    if (!stream.flush() && !failed_) {
        err << printable(stream.error()) << '\n';
        failed_ = true;
    }
}

bool App::paused(const Display& display) const {
    const WindowState w = display.state();
    return w.minimised || w.menu || (options_.focus_pause && !w.focused);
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

namespace {

// The picture as the player sees it: the screen is opaque, so only its
// colour is kept.
PngImage screen_png(const Picture& screen) {
    PngImage png{Picture::kWidth, Picture::kHeight, 3, {}};
    png.pixels.reserve(static_cast<std::size_t>(Picture::kWidth) * Picture::kHeight * 3);
    for (std::size_t i = 0; i < screen.rgba.size(); i += 4)
        png.pixels.insert(png.pixels.end(), screen.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                          screen.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    return png;
}

}  // namespace

bool App::frame(Display& display, AudioDevice* audio, std::ostream& err) {
    switch (take_input(display, err)) {
        case Input::closed: return false;
        case Input::held: show_held(display, err); return true;
        case Input::run: break;
    }
    simulate();
    draw();
    hand_out(display, audio, err);
    finish(err);
    return true;
}

App::Input App::take_input(Display& display, std::ostream& err) {
    Game& g = *game_;
    laps_ = FrameLaps(bench_.has_value());
    laps_.start();
    polled_.clear();
    if (!display.poll(polled_)) {
        g.begin_frame();  // the frame that found the window closed is counted, not run
        return Input::closed;
    }
    // A lost drawing context takes the off-screen pictures with it; their
    // owners make them again when they next draw.
    if (display.take_context_lost()) canvas_->lose_surfaces();
    ++shown_;
    // A driver may hold the game still for this display frame (it is shown
    // as it stands) or put another state in its place.
    if (driver_ && !driver_->before_frame(g, polled_, display.take_tools())) return Input::held;
    g.begin_frame();
    events_.clear();
    if (script_) script_->each_on(g.frame(), [&](const ScriptEvent& e) { events_.push_back(e); });
    events_.insert(events_.end(), polled_.begin(), polled_.end());
    if (driver_) driver_->input(g, events_);
    for (ScriptEvent& e : events_) {
        e.frame = g.frame();
        apply(g.input, e);
        // A recording replays exactly: the same events, in the same order, on
        // the same frames, whether they came from a script or the window.
        if (record_) record_->put(script_line(e) + '\n');
    }
    if (record_ && !events_.empty()) written(*record_, err);
    if (bench_) bench_events_.insert(bench_events_.end(), events_.begin(), events_.end());
    return Input::run;
}

void App::show_held(Display& display, std::ostream& err) {
    const Game& g = *game_;
    g.draw(*canvas_);
    driver_->draw_over(g, *canvas_);
    display.present(canvas_->screen(), g.caption(), pointer_of(g));
    write_screenshots(err);
}

void App::simulate() {
    game_->simulate();
    laps_.mark();
    living_ = game_->entities().size();  // the removed were swept at the end of the simulation
}

void App::draw() {
    game_->draw(*canvas_, bench_ ? std::function<void()>([&] { laps_.mark(); }) : std::function<void()>());
    if (driver_) driver_->draw_over(*game_, *canvas_);
    laps_.mark();
}

void App::hand_out(Display& display, AudioDevice* audio, std::ostream& err) {
    Game& g = *game_;
    display.present(canvas_->screen(), g.caption(), pointer_of(g));
    laps_.mark();

    write_screenshots(err);
    std::vector<SoundEvent> sounds = g.take_sounds();
    std::vector<std::string> messages = g.take_messages();
    if (trace_) {
        trace_->put(trace_frame(g, trace_kinds_, sounds, messages));
        trace_->put("\n");
        written(*trace_, err);  // a line a frame, so a run stopped at any point leaves whole lines
    }
    if (audio) audio->apply(sounds);
    for (auto id : g.take_released_surfaces()) canvas_->surface_release(id);
    for (const auto& m : messages) display.show_message(g.caption(), m);
}

std::uint64_t App::counted() const { return driver_ ? shown_ : game_->frame(); }

void App::write_screenshots(std::ostream& err) {
    std::optional<PngImage> png;  // encoded once however many files want this frame
    for (const auto& s : options_.screenshots) {
        if (s.frame != counted()) continue;
        if (!png) png = screen_png(canvas_->screen());
        std::string error;
        if (!write_png(s.path, *png, error)) {
            err << printable(error) << '\n';  // the file name may hold any byte
            failed_ = true;
        }
    }
}

void App::finish(std::ostream& err) {
    const std::uint64_t frame = game_->frame();
    game_->end_frame();
    // After the room change, so the line holds the state the next frame starts from.
    if (hashes_) {
        hashes_->put(std::to_string(frame) + ' ' + hex64(state_hash(*game_)) + '\n');
        written(*hashes_, err);
    }
    if (bench_) bench_->add(laps_.finish(game_->frame(), living_));
    if (driver_ && !driver_->after_frame(*game_)) stopped_ = true;
}

}  // namespace vl
