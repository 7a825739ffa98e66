// The game's headless runs under node, built with the web toolchain: the
// command line of `vorlumen --headless` (files are the machine's own), so the
// web build's states, traces and timings can be set beside the desktop's.
#include <exception>
#include <iostream>

#include "platform/app.h"
#include "runtime/assets.h"
#include "platform/options.h"
#include "platform/warm_up.h"
#include "runtime/text.h"

int main(int argc, char** argv) {
    try {
        auto parsed = vl::parse_options(argc, argv);
        if (auto* error = std::get_if<vl::OptionsError>(&parsed)) {
            std::cerr << "vorlumen_node: " << error->message << '\n';
            return 2;
        }
        const vl::Options& options = std::get<vl::Options>(parsed);
        switch (options.action) {
            case vl::Options::Action::Help: std::cout << vl::usage_text(); return 0;
            case vl::Options::Action::Version: std::cout << vl::version_text() << '\n'; return 0;
            case vl::Options::Action::Play: break;
            default:
                std::cerr << "vorlumen_node: only plays headless runs\n";
                return 2;
        }
        if (!options.headless) {
            std::cerr << "vorlumen_node: plays headless runs only: give --headless\n";
            return 2;
        }
        const vl::Assets assets = vl::build_assets();
        auto prepared = vl::App::prepare(options, assets, std::cout);
        if (auto* error = std::get_if<std::string>(&prepared)) {
            std::cerr << vl::printable(*error) << '\n';
            return 2;
        }
        // As the page does while it waits for the player, so that the run's
        // frames (and --bench's figures) are those of code already compiled
        // and optimised.
        for (vl::WarmUp warm_up(assets); warm_up.play(64);) {
        }
        vl::HeadlessDisplay display(std::cout);
        return std::get<std::unique_ptr<vl::App>>(prepared)->run(display, nullptr, nullptr, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "vorlumen_node: internal error: " << e.what() << '\n';
        return 1;
    }
}
