// The settings file: where it lives, what it holds after a save, a damaged
// file set aside, a folder that cannot be written, and the command line
// winning for its run without being written back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/settings.h"
#include "support/files.h"

namespace vl {
namespace {

long lines(const std::ostringstream& err) {
    const std::string s = err.str();
    return std::count(s.begin(), s.end(), '\n');
}

Options parsed(std::vector<std::string_view> args) { return std::get<Options>(parse_options(args)); }

TEST(Settings, LiveInTheUsersConfigurationFolder) {
    EXPECT_EQ(settings_path("/x/conf", "/home/p"), "/x/conf/vorlumen/settings.toml");
    EXPECT_EQ(settings_path(nullptr, "/home/p"), "/home/p/.config/vorlumen/settings.toml");
    EXPECT_EQ(settings_path("", "/home/p"), "/home/p/.config/vorlumen/settings.toml");
    EXPECT_EQ(settings_path("relative", "/home/p"), "/home/p/.config/vorlumen/settings.toml");
    EXPECT_EQ(settings_path(nullptr, nullptr), "");
}

TEST(Settings, WhatIsSavedReadsBackAndAMissingFileIsTheDefaults) {
    test::TempDir dir;
    // Folders that do not exist yet are made.
    const std::string path = dir.file("conf/vorlumen/settings.toml");
    EXPECT_EQ(read_settings(path).settings, Settings{});
    EXPECT_EQ(read_settings(path).problem, "");

    const Settings s{35, 80, true, 3, true, false};
    ASSERT_EQ(write_settings(path, s), "");
    const ReadSettings r = read_settings(path);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings, s);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "conf/vorlumen"),
                            std::filesystem::directory_iterator()),
              1);
    // A scale left out is the largest that fits.
    ASSERT_EQ(write_settings(path, Settings{}), "");
    EXPECT_EQ(read_settings(path).settings.scale, std::nullopt);
    EXPECT_EQ(test::slurp(path).find("scale"), test::slurp(path).find("scale is"));
}

TEST(Settings, ADamagedFileIsReportedWithItsLineSetAsideAndTheDefaultsUsed) {
    struct Case {
        const char* text;
        std::string problem;  // after "PATH:"
    };
    const Case cases[] = {
        {"music_volume = 40\nsound_volume = = 3\n", "2: "},
        {"music_volume = 40\n\nsound_volume = 300\n", "3: sound_volume is not a whole number from 0 to 100"},
        {"scale = 2.5\n", "1: scale is not a whole number from 1 to 16"},
        {"fullscreen = \"yes\"\n", "1: fullscreen is not true or false"},
        {"music_volume = 40\n[music_volume]\n", "2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        const std::string path = dir.file("settings.toml");
        test::spit(path, c.text);
        const ReadSettings r = read_settings(path);
        EXPECT_EQ(r.settings, Settings{});
        EXPECT_EQ(r.problem.rfind(path + ":" + c.problem, 0), 0u) << r.problem;
        EXPECT_NE(r.problem.find("kept as " + path + ".bad"), std::string::npos) << r.problem;
        EXPECT_EQ(r.problem.find('\n'), std::string::npos);
        // Kept as it was, out of the way of the next run.
        EXPECT_EQ(test::slurp(path + ".bad"), c.text);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Keys of another version are passed over.
    test::TempDir dir;
    test::spit(dir.file("settings.toml"), "sound_volume = 20\nvsync = true\n");
    const ReadSettings r = read_settings(dir.file("settings.toml"));
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings.sound_volume, 20);
}

TEST(Settings, TheStoreReportsADamagedFileOnceAndThenSavesAfresh) {
    test::TempDir dir;
    const std::string path = dir.file("settings.toml");
    test::spit(path, "music_volume = [\n");
    std::ostringstream err;
    SettingsStore store(path, err);
    EXPECT_EQ(lines(err), 1) << err.str();
    EXPECT_EQ(err.str().rfind("vorlumen: " + path + ":1: ", 0), 0u) << err.str();
    Settings after;
    after.sound_volume = 60;
    store.changed(Settings{}, after);
    EXPECT_EQ(read_settings(path).settings, after);
    EXPECT_EQ(lines(err), 1);
}

// Two changes in play, both unsaved: one line on standard error, and the
// store goes on answering with the player's values.
void two_unsaved_changes(const std::string& path, std::ostringstream& err) {
    SettingsStore store(path, err);
    Settings before = settings_of(store.apply(parsed({}))), after = before;
    after.music_volume = 10;
    store.changed(before, after);
    before = after;
    after.sound_volume = 10;
    store.changed(before, after);
    EXPECT_EQ(store.saved().sound_volume, 10);
}

TEST(Settings, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
    test::TempDir dir;
    // A file where the configuration folder should be stops even root.
    test::spit(dir.file("config"), "");
    std::ostringstream err;
    two_unsaved_changes(dir.file("config/vorlumen/settings.toml"), err);
    EXPECT_EQ(lines(err), 1) << err.str();
    EXPECT_NE(err.str().find(dir.file("config/vorlumen") + ": cannot make the settings folder: Not a directory"),
              std::string::npos)
        << err.str();

    if (geteuid() == 0) return;  // root writes into any folder
    const std::string folder = dir.file("locked");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings.toml";
    test::spit(path, "music_volume = 70\n");
    chmod(folder.c_str(), 0500);
    std::ostringstream locked;
    two_unsaved_changes(path, locked);
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(lines(locked), 1) << locked.str();
    EXPECT_NE(locked.str().find(path + ": cannot save the settings: Permission denied"), std::string::npos)
        << locked.str();
    // The old file stands untouched.
    EXPECT_EQ(test::slurp(path), "music_volume = 70\n");
}

TEST(Settings, TheCommandLineWinsForItsRunAndIsNotWrittenBack) {
    test::TempDir dir;
    const std::string path = dir.file("settings.toml");
    ASSERT_EQ(write_settings(path, Settings{40, 50, true, 2, true, false}), "");
    std::ostringstream err;
    SettingsStore store(path, err);

    const Options plain = store.apply(parsed({}));
    EXPECT_EQ(settings_of(plain), (Settings{40, 50, true, 2, true, false}));
    const Options flags = store.apply(parsed({"--music-volume", "90", "--scale=4", "--no-focus-pause"}));
    EXPECT_EQ(flags.music_volume, 90);
    EXPECT_EQ(flags.scale, 4);
    EXPECT_EQ(flags.sound_volume, 50);
    EXPECT_TRUE(flags.fullscreen);

    // The player turns fullscreen off during that run: only that is saved,
    // not the flags' music volume or scale.
    Settings before = settings_of(flags), after = before;
    after.fullscreen = false;
    store.changed(before, after);
    EXPECT_EQ(read_settings(path).settings, (Settings{40, 50, false, 2, true, false}));
    // A change back and forth writes what the player left it at.
    before = after;
    after.music_volume = 20;
    store.changed(before, after);
    EXPECT_EQ(read_settings(path).settings.music_volume, 20);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vl
