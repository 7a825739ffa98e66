// The browser page's entry points: page/page.js calls these from the page's
// events and display refreshes; the game itself runs through the same App
// as on the desktop, one frame a call, paced by FrameGate.
#include <emscripten.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/web/frame_gate.h"
#include "platform/web/page_calls.h"
#include "platform/web/page_options.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_display.h"
#include "platform/app.h"
#include "platform/warm_up.h"
#include "runtime/assets.h"
#include "runtime/text.h"

namespace vl {
namespace {

// A replay given to the page is read from here, as --input reads a file.
constexpr const char* kReplayInputPath = "/replay-input.txt";

// Everything the page runs: the options from its address, the game's App,
// its display and sound. The page holds a pointer to it and hands it back
// with every call.
struct Page {
    explicit Page(PageOptions p) : params(std::move(p)), gate(params.options.fps) {}

    const Assets assets = build_assets();
    PageOptions params;
    Options options;  // the session's: the page's, or a replay's
    std::unique_ptr<WebDisplay> display;
    std::unique_ptr<App> app;
    std::unique_ptr<WebAudioDevice> audio;
    std::unique_ptr<WarmUp> warm_up;  // while the page waits for the player
    bool warmed = false;              // the warm-up has played all its frames
    FrameGate gate;
    int audio_rate = 0;    // the sound output's, once there is one
    bool started = false;  // the player has clicked or pressed a key
    bool away = false;     // the tab is hidden or lost focus
    bool ended = false;

    void problems(std::ostringstream& err) {
        std::string line;
        std::istringstream lines(err.str());
        while (std::getline(lines, line))
            if (!line.empty()) page_problem(line.c_str());
        err.str("");
    }

    // A fresh session with these options, recorded for "save replay". Its
    // seed is drawn here when none is given, so the recording can be named
    // after it.
    bool start(Options o) {
        if (!o.seed) o.seed = seed_from_clock();
        o.record_path = "vorlumen-" + std::to_string(*o.seed) + ".txt";
        std::ostringstream out;
        auto prepared = App::prepare(o, assets, out);
        if (auto* error = std::get_if<std::string>(&prepared)) {
            page_problem(printable(*error).c_str());
            return false;
        }
        options = o;
        app = std::move(std::get<std::unique_ptr<App>>(prepared));
        // The last session's sounds end with it.
        if (audio) open_sound();
        display = std::make_unique<WebDisplay>(o.platform);
        ended = false;
        gate = FrameGate(o.fps);
        page_session(std::to_string(*o.seed).c_str(), o.record_path.c_str());
        return true;
    }

    void open_sound() {
        audio = std::make_unique<WebAudioDevice>(
            assets, Volumes{options.music_volume, options.sound_volume, false}, audio_rate);
        if (away) audio->pause(true);
    }

    void frame() {
        std::ostringstream err;
        if (!app->step(*display, audio.get(), err)) {
            app->end_run(err);
            ended = true;
            page_ended();
        }
        problems(err);
    }

    bool holding() const { return !started || ended || display->message_open() || (away && !params.step); }
};

}  // namespace
}  // namespace vl

using vl::Page;

extern "C" {

// Opens the page's game from its address's query; `touch_device` when the
// page runs on a phone or tablet. Returns the page to pass to every other
// call.
EMSCRIPTEN_KEEPALIVE Page* vl_page_open(const char* query, int touch_device) {
    auto* page = new Page(vl::page_options(query, touch_device != 0));
    for (const auto& p : page->params.problems) page_problem(("URL parameter ignored: " + p).c_str());
    page->start(page->params.options);
    return page;
}

// The first click or key press: sound may start now (at `audio_rate`, 0 for
// none), and so does the game.
EMSCRIPTEN_KEEPALIVE void vl_page_gesture(Page* page, int audio_rate) {
    if (page->started) return;
    page->started = true;
    page->warm_up.reset();
    page->audio_rate = audio_rate;
    if (audio_rate > 0 && !page->options.mute) page->open_sound();
    page->gate.restart();
    if (page->params.step)
        while (!page->ended && page->app->game().frame() < *page->params.step) page->frame();
}

// Whether the page's settings want sound at all (not ?mute).
EMSCRIPTEN_KEEPALIVE int vl_page_wants_sound(Page* page) { return page->options.mute ? 0 : 1; }

// Makes the sound effects' samples while the page waits for its first click
// or key, so that starting does not wait for them.
EMSCRIPTEN_KEEPALIVE void vl_page_prepare_sound(Page* page) {
    if (!page->options.mute) vl::make_sound_samples(page->assets);
}

// Plays `n` frames of the throwaway game that warms the engine's code while
// the page waits for its first click or key; returns 0 once it wants no more.
EMSCRIPTEN_KEEPALIVE int vl_page_warm_up(Page* page, int n) {
    if (page->started || page->warmed) return 0;
    if (!page->warm_up) page->warm_up = std::make_unique<vl::WarmUp>(page->assets);
    if (page->warm_up->play(n)) return 1;
    page->warm_up.reset();
    page->warmed = true;
    return 0;
}

// A refresh of the display at `now_ms`: runs the next frame when it is due.
EMSCRIPTEN_KEEPALIVE void vl_page_refresh(Page* page, double now_ms) {
    if (page->audio && !page->away) page->audio->fill();
    if (page->holding() || page->params.step) return;
    if (page->gate.due(now_ms)) page->frame();
}

// With ?step: runs n more frames at once (for the test that drives the page)
// and returns the number of the last frame run.
EMSCRIPTEN_KEEPALIVE double vl_page_run(Page* page, int n) {
    if (page->params.step && page->started)
        for (int i = 0; i < n && !page->ended && !page->display->message_open(); ++i) page->frame();
    return static_cast<double>(page->app->game().frame());
}

// The page is hidden or lost focus (away), or is back.
EMSCRIPTEN_KEEPALIVE void vl_page_away(Page* page, int away) {
    if ((away != 0) == page->away) return;
    page->away = away != 0;
    if (page->away) page->display->release_keys();
    if (page->audio) page->audio->pause(page->away);
    page->gate.restart();
}

// A key by its KeyboardEvent.code: 0 not the game's (the browser keeps it),
// 1 the game's, 2 the fullscreen toggle.
EMSCRIPTEN_KEEPALIVE int vl_page_key(Page* page, const char* code, int down, int alt, int repeat, double ms) {
    return static_cast<int>(page->display->key(code, down != 0, alt != 0, repeat != 0, ms));
}

// phase: 0 down, 1 move, 2 up; x and y in device pixels.
EMSCRIPTEN_KEEPALIVE void vl_page_finger(Page* page, double id, int phase, double x, double y) {
    page->display->finger(id, static_cast<vl::WebDisplay::Phase>(phase), x, y);
}
EMSCRIPTEN_KEEPALIVE void vl_page_mouse(Page* page, int phase, double x, double y) {
    page->display->mouse(static_cast<vl::WebDisplay::Phase>(phase), x, y);
}

// The page's size in device pixels: the canvas is placed (page_place).
EMSCRIPTEN_KEEPALIVE void vl_page_layout(Page* page, int width, int height) {
    const vl::Letterbox box = page->display->layout(width, height);
    page_place(box.x, box.y, box.w, box.h);
}

// The player dismissed the game's message box.
EMSCRIPTEN_KEEPALIVE void vl_page_message_closed(Page* page) {
    page->display->close_message();
    page->gate.restart();
}

// A new game with the page's options (after the end, to play again).
EMSCRIPTEN_KEEPALIVE void vl_page_restart(Page* page) {
    page->start(page->params.options);
}

// A replay's text (`name` names it in messages): its header's seed and
// settings and its input start a new session. A malformed one is refused with
// the parser's message and the game goes on. Returns 1 when it plays.
EMSCRIPTEN_KEEPALIVE int vl_page_replay(Page* page, const char* name, const char* text) {
    auto parsed = vl::InputScript::parse(text, vl::printable(name));
    if (auto* e = std::get_if<vl::ScriptError>(&parsed)) {
        page_problem(e->message.c_str());
        return 0;
    }
    vl::Options o = page->params.options;
    if (auto error = vl::apply_replay_header(text, o)) {
        page_problem((vl::printable(name) + ": " + *error).c_str());
        return 0;
    }
    std::ofstream(vl::kReplayInputPath, std::ios::binary | std::ios::trunc) << text;
    o.input_path = vl::kReplayInputPath;
    return page->start(o) ? 1 : 0;
}

}  // extern "C"
