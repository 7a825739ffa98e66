// The player's settings, kept between runs in a TOML file in the user's
// configuration folder: the volumes, fullscreen, the window's scale, reduced
// flashing and the focus pause. They belong to the window and the sound, never
// to the game state; headless runs neither read nor write them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/options.h"

namespace vl {

struct Settings {
    int music_volume = 100;        // 0 to 100
    int sound_volume = 100;        // 0 to 100
    bool fullscreen = false;
    std::optional<int> scale;      // window size in picture multiples, 1 to 16; none: the largest that fits
    bool reduce_flashing = false;
    bool focus_pause = true;
    bool operator==(const Settings&) const = default;
};

// The settings a run's options amount to.
Settings settings_of(const Options& options);

// $XDG_CONFIG_HOME/vorlumen/settings.toml, else $HOME/.config/vorlumen/settings.toml
// (the base directory specification ignores a relative XDG_CONFIG_HOME);
// empty when neither gives an absolute folder.
std::string settings_path(const char* xdg_config_home, const char* home);

struct ReadSettings {
    Settings settings;     // the file's, or the defaults
    std::string problem;   // one line naming the file and its line, empty when it was read (or is absent)
};
// Reads the file; a missing file is the defaults, quietly. A file that cannot
// be read, does not parse or holds a value the game cannot use is renamed
// aside to PATH.bad (so the player's edits are kept, and not met again next
// run) and the defaults are used. Keys the game does not know are ignored.
ReadSettings read_settings(const std::string& path);

// The file's text for these settings.
std::string settings_text(const Settings& settings);

// Writes the file so that a crash or a power cut at any moment leaves either
// the old file or the new one: a new file created exclusively beside it,
// written, flushed to the disk and renamed over it. The folder is made when
// missing. Returns one line naming the problem, or empty.
std::string write_settings(const std::string& path, const Settings& settings);

// The settings of one windowed run: read at start, each problem reported once
// on `err`, and rewritten whenever the player changes one of them. The command
// line wins for its run and is never written back: only what the player
// changes during the run replaces the file's values.
class SettingsStore {
public:
    SettingsStore(std::string path, std::ostream& err);
    // The options for this run: the file's settings where the command line
    // gave no flag of its own.
    Options apply(Options options) const;
    // The player changed the settings of the run from `before` to `after`:
    // the fields that differ are saved.
    void changed(const Settings& before, const Settings& after);
    const Settings& saved() const { return saved_; }

private:
    std::string path_;
    std::ostream& err_;
    Settings saved_;
    bool write_reported_ = false;
};

}  // namespace vl
