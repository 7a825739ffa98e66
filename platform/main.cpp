// Entry point: parses the command line, then plays in a window or headless.
// Every bad argument or file is one line on standard error and exit code 2.
#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "assets/contact_sheet.h"
#include "platform/app.h"
#include "play/autoplay.h"
#include "play/practice.h"
#include "runtime/assets.h"
#include "runtime/audio.h"
#include "platform/options.h"
#include "platform/sdl/sdl_window.h"
#include "platform/stop_signal.h"
#include "platform/settings.h"
#include "runtime/text.h"

namespace {

int list_assets(const vl::Assets& assets) {
    for (const auto& im : assets.images()) std::cout << "image " << im.name << ' ' << im.frame_count() << '\n';
    for (const auto& s : assets.sounds()) std::cout << "sound " << s.name << '\n';
    for (const auto& f : assets.fonts()) std::cout << "font " << f.name << '\n';
    return 0;
}

int play(const vl::Options& given, const vl::Assets& assets) {
    // A windowed run plays with the player's saved settings, the command line
    // winning; a headless run never reads them, so its pictures are the same
    // on every machine.
    std::optional<vl::SettingsStore> settings;
    vl::Options options = given;
    if (!given.headless) {
        settings.emplace(vl::settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), std::cerr);
        options = settings->apply(given);
    }
    auto prepared = vl::App::prepare(options, assets, std::cout);
    if (auto* error = std::get_if<std::string>(&prepared)) {
        std::cerr << vl::printable(*error) << '\n';  // file names from the command line
        return 2;
    }
    vl::App& app = *std::get<std::unique_ptr<vl::App>>(prepared);
    if (options.autoplay) app.set_driver(vl::make_autoplay_driver(options.headless));
    if (options.practice) app.set_driver(std::make_unique<vl::Practice>(options.practice, &std::cout));

    if (options.headless) {
        // Ctrl-C or kill ends the run after its frame, its files whole.
        vl::catch_stop_signals();
        vl::HeadlessDisplay display(std::cout);
        return app.run(display, nullptr, nullptr, std::cerr);
    }

    std::string error;
    auto window = vl::open_sdl_window(options, assets, error, &std::cerr);
    if (!window) {
        std::cerr << "vorlumen: " << error << '\n';
        SDL_Quit();
        return 1;
    }
    int code = 0;
    {
        // Null when muted or when there is no audio device: the game runs silent.
        auto audio = vl::AudioDevice::open(assets, {options.music_volume, options.sound_volume, options.mute});
        if (!audio && !options.mute) std::cerr << "vorlumen: no audio device; playing without sound\n";
        vl::watch_sdl_settings(*window, [&](const vl::Settings& before, const vl::Settings& after) {
            settings->changed(before, after);
            if (audio) audio->set_volumes({after.music_volume, after.sound_volume, false});
            app.set_reduce_flashing(after.reduce_flashing);
        });
        vl::SteadyClock clock;
        code = app.run(*window, audio.get(), &clock, std::cerr);
    }
    window.reset();
    SDL_Quit();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        auto parsed = vl::parse_options(argc, argv);
        if (auto* error = std::get_if<vl::OptionsError>(&parsed)) {
            std::cerr << "vorlumen: " << error->message << '\n';
            return 2;
        }
        const vl::Options& options = std::get<vl::Options>(parsed);
        switch (options.action) {
            case vl::Options::Action::Help: std::cout << vl::usage_text(); return 0;
            case vl::Options::Action::Version: std::cout << vl::version_text() << '\n'; return 0;
            default: break;
        }
        const vl::Assets assets = vl::build_assets();
        if (options.action == vl::Options::Action::ListAssets) return list_assets(assets);
        if (options.action == vl::Options::Action::ContactSheet)
            return vl::write_contact_sheet(assets, options.contact_sheet_path);
        return play(options, assets);
    } catch (const std::exception& e) {
        std::cerr << "vorlumen: internal error: " << e.what() << '\n';
        return 1;
    }
}
