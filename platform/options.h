// The command line: every option the program takes, parsed and validated in
// one place, so that a bad value is one clear line and exit code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/world.h"

namespace vl {

struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string path;
    bool operator==(const ScreenshotRequest&) const = default;
};

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;      // stop after this frame
    std::string input_path;                   // scripted input, empty for none
    std::optional<std::uint64_t> seed;        // drawn from the clock when absent
    bool debug = false;
    int fps = 60;
    Platform platform = Platform::Desktop;
    std::string trace_path;                   // JSON Lines, empty for none
    std::vector<std::string> trace_kinds;     // kinds whose entities the trace lists
    bool trace_all_kinds = false;             // --trace-kinds all
    std::string hashes_path;                  // each frame's state hash, empty for none
    std::vector<ScreenshotRequest> screenshots;
    std::string contact_sheet_path;
    bool bench = false;                       // time every frame and print the --bench report at the end

    // Player comfort: the window, the sound, the pause and the recording.
    // None of them changes the game's rules, timing or trace.
    bool fullscreen = false;                  // start in borderless fullscreen
    std::optional<int> scale;                 // window size in picture multiples; else the largest that fits
    int music_volume = 100;                   // 0 to 100
    int sound_volume = 100;                   // 0 to 100
    bool mute = false;                        // no sound at all (no audio device is opened)
    bool focus_pause = true;                  // frames stop while the window is not focused
    std::string record_path;                  // write the session's input as an input script
    bool reduce_flashing = false;             // dim the cuts, soften the background, halve the shakes

    // The built-in player and the practice tools (drivers around the game).
    bool autoplay = false;                    // the built-in player has the controls
    int practice = 0;                         // enemy turn to practise, 1 to 7; 0 for none

    // What the program does instead of playing.
    enum class Action { Play, Help, Version, ListAssets, ContactSheet };
    Action action = Action::Play;

    // The options the command line named (a flag given wins over the saved
    // settings for its run).
    std::set<std::string, std::less<>> given;

    WorldConfig world_config() const { return {debug, fps, platform}; }
};

struct OptionsError {
    std::string message;  // one line, naming the option and what is wrong
};

// Parses the arguments after the program name.
std::variant<Options, OptionsError> parse_options(const std::vector<std::string_view>& args);
std::variant<Options, OptionsError> parse_options(int argc, char** argv);

// The --help text, one option a line.
std::string usage_text();
std::string version_text();

}  // namespace vl
