// The settings file: read with toml++, written atomically.
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <toml++/toml.h>

#include "runtime/text.h"

namespace vl {

namespace {

// Loads the player's settings at start and saves what changes during a run. The SettingsStore
// constructor fills saved_ through read_settings and parse; apply then puts those values into the
// options whose flags were not given, and changed merges the fields that differ into saved_ and
// hands the result to write_settings. Failures travel as one-line strings, empty meaning success,
// and the store prints them. The key names stand both in parse and in settings_text, so the two
// must change together.
constexpr const char* kFlagMusic = "--music-volume";
constexpr const char* kFlagSound = "--sound-volume";
constexpr const char* kFlagFullscreen = "--fullscreen";
constexpr const char* kFlagScale = "--scale";
constexpr const char* kFlagFlashing = "--reduce-flashing";
constexpr const char* kFlagFocus = "--no-focus-pause";

// Reads errno, so it must be called before anything else can replace the failed call's value.
std::string system_error(const std::string& path, const char* what) {
    return printable(path) + ": " + what + ": " + std::strerror(errno);
}

// Takes a whole number in [lo, hi] from the table, or says what is wrong.
bool take_int(const toml::table& t, const std::string& path, const char* key, int lo, int hi,
              std::optional<int>& out, std::string& problem) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    const int line = static_cast<int>(n->source().begin.line);
    const auto v = n->value_exact<std::int64_t>();
    // No conversion is made, so 50.0 or a quoted 50 is refused as well. The range is checked while
    // the value is still 64 bits wide: narrowed first, 4294967346 could pass as 50.
    if (!v || *v < lo || *v > hi) {
        problem = printable(path) + ":" + std::to_string(line) + ": " + key + " is not a whole number from " +
                  std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(*v);
    return true;
}

// An absent key leaves out untouched, which is how the caller's default survives.
bool take_bool(const toml::table& t, const std::string& path, const char* key, bool& out, std::string& problem) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    const auto v = n->value_exact<bool>();
    if (!v) {
        problem = printable(path) + ":" + std::to_string(n->source().begin.line) + ": " + key +
                  " is not true or false";
        return false;
    }
    out = *v;
    return true;
}

std::string parse(const std::string& text, const std::string& path, Settings& s) {
    toml::table t;
    try {
        t = toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        return printable(path) + ":" + std::to_string(e.source().begin.line) + ": " +
               printable(std::string(e.description()));
    }
    std::string problem;
    // The volumes are plain ints in Settings, so they go through optionals and an absent key keeps
    // the default. The scale is optional already and is filled directly.
    std::optional<int> music, sound;
    // Stops at the first bad value, so one problem is reported even when several keys are wrong.
    // By then the fields before it are already stored in s.
    if (!take_int(t, path, "music_volume", 0, 100, music, problem) ||
        !take_int(t, path, "sound_volume", 0, 100, sound, problem) ||
        !take_int(t, path, "scale", 1, 16, s.scale, problem) ||
        !take_bool(t, path, "fullscreen", s.fullscreen, problem) ||
        !take_bool(t, path, "reduce_flashing", s.reduce_flashing, problem) ||
        !take_bool(t, path, "focus_pause", s.focus_pause, problem))
        return problem;
    if (music) s.music_volume = *music;
    if (sound) s.sound_volume = *sound;
    return {};
}

// Makes the folder and its parents (the configuration folder itself may not
// exist yet on a fresh account), private to the user.
bool make_folders(const std::string& dir) {
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        // Acts only at a slash or at the end: /a/b makes /a, then /a/b. Starting at 1 skips the
        // leading slash, which would give an empty name.
        if (at < dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

// Filled by position, so the order must follow the members of Settings; two swapped volumes would
// still compile.
Settings settings_of(const Options& o) {
    return {o.music_volume, o.sound_volume, o.fullscreen, o.scale, o.reduce_flashing, o.focus_pause};
}

std::string settings_path(const char* xdg_config_home, const char* home) {
    if (xdg_config_home && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/vorlumen/settings.toml";
    if (home && home[0] == '/') return std::string(home) + "/.config/vorlumen/settings.toml";
    return {};
}

ReadSettings read_settings(const std::string& path) {
    ReadSettings r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || errno == ENOTDIR) return r;  // never saved yet
        r.problem = system_error(path, "cannot read the settings");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) r.problem = system_error(path, "cannot read the settings");
        else r.problem = parse(text.str(), path, r.settings);
    }
    if (r.problem.empty()) return r;
    // parse may have stored some fields before it met the bad one, so a half-read mix is dropped
    // for the defaults.
    r.settings = Settings{};
    const std::string aside = path + ".bad";
    // Replaces a .bad file left by an earlier run. When the rename fails the settings file stays
    // where it is, and the message leaves out the new name.
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        r.problem += " (kept as " + printable(aside) + "; using the default settings)";
    else
        r.problem += " (using the default settings)";
    return r;
}

std::string settings_text(const Settings& s) {
    std::string t = "# Vorlumen's settings, written by the game whenever they change in play.\n"
                    "# Volumes 0 to 100; scale is the window's size in multiples of 640 x 480 (1 to 16),\n"
                    "# left out for the largest that fits.\n";
    t += "music_volume = " + std::to_string(s.music_volume) + "\n";
    t += "sound_volume = " + std::to_string(s.sound_volume) + "\n";
    t += std::string("fullscreen = ") + (s.fullscreen ? "true" : "false") + "\n";
    // No line stands for no value: read back, the absent key leaves the scale empty again.
    if (s.scale) t += "scale = " + std::to_string(*s.scale) + "\n";
    t += std::string("reduce_flashing = ") + (s.reduce_flashing ? "true" : "false") + "\n";
    t += std::string("focus_pause = ") + (s.focus_pause ? "true" : "false") + "\n";
    return t;
}

std::string write_settings(const std::string& path, const Settings& settings) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    if (slash != std::string::npos && !make_folders(dir)) return system_error(dir, "cannot make the settings folder");
    // Made in the target's own folder, because rename cannot move a file between file systems.
    // mkstemp writes the real name over the X's, so temp names the file from then on.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());  // O_EXCL: never another file of the same name
    if (fd < 0) return system_error(dir, "cannot save the settings");
    const std::string text = settings_text(settings);
    std::size_t done = 0;
    bool ok = true;
    // write may take only part of the text, so each pass goes on from done; an interrupted call is
    // simply repeated.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Must come before the rename, or a power cut could leave the new name on a file whose
    // contents never reached the disk.
    ok = ok && fsync(fd) == 0;
    const int saved_errno = errno;
    // close stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        const int e = errno ? errno : saved_errno;
        ::unlink(temp.c_str());
        // unlink may have changed errno, which system_error is about to read.
        errno = e;
        return system_error(path, "cannot save the settings");
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place here, so a folder that cannot be opened or flushed is not
    // reported as a failure.
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return {};
}

SettingsStore::SettingsStore(std::string path, std::ostream& err) : path_(std::move(path)), err_(err) {
    if (path_.empty()) return;
    ReadSettings r = read_settings(path_);
    saved_ = r.settings;
    if (!r.problem.empty()) err_ << "vorlumen: " << r.problem << '\n';
}

Options SettingsStore::apply(Options o) const {
    auto given = [&](const char* flag) { return o.given.count(flag) > 0; };
    if (!given(kFlagMusic)) o.music_volume = saved_.music_volume;
    if (!given(kFlagSound)) o.sound_volume = saved_.sound_volume;
    if (!given(kFlagFullscreen)) o.fullscreen = saved_.fullscreen;
    if (!given(kFlagScale)) o.scale = saved_.scale;
    if (!given(kFlagFlashing)) o.reduce_flashing = saved_.reduce_flashing;
    if (!given(kFlagFocus)) o.focus_pause = saved_.focus_pause;
    return o;
}

void SettingsStore::changed(const Settings& before, const Settings& after) {
    Settings next = saved_;
    // Compares the run's values with each other, not with the file's. With 80 saved and
    // --music-volume 30, toggling fullscreen has 30 on both sides, so 80 stays in the file.
    if (before.music_volume != after.music_volume) next.music_volume = after.music_volume;
    if (before.sound_volume != after.sound_volume) next.sound_volume = after.sound_volume;
    if (before.fullscreen != after.fullscreen) next.fullscreen = after.fullscreen;
    if (before.scale != after.scale) next.scale = after.scale;
    if (before.reduce_flashing != after.reduce_flashing) next.reduce_flashing = after.reduce_flashing;
    if (before.focus_pause != after.focus_pause) next.focus_pause = after.focus_pause;
    if (next == saved_ || path_.empty()) return;
    const std::string problem = write_settings(path_, next);
    if (problem.empty()) {
        saved_ = next;
        return;
    }
    // The game plays on with the settings it has; the player hears once.
    if (!write_reported_) err_ << "vorlumen: " << problem << " (the game plays on; changes last until it ends)\n";
    write_reported_ = true;
    // A later change to another field starts from these values, so its write carries them too.
    saved_ = next;  // not tried again for the same values
}

}  // namespace vl
