// Every image, font and sound the game asks for is in the registry, with
// the frames the game steps through, and every frame is well formed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "support/files.h"

namespace vl {
namespace {

const Assets& assets() {
    static const Assets a = build_assets();  // built once for the whole binary
    return a;
}

struct Need {
    const char* name;
    int frames;
};

// The images the game draws and the frames it reaches in them.
const std::vector<Need> kImages = {
    {"soul", 1},     {"die", 2},       {"soul_1", 5},   {"bone", 1},     {"bone_wall", 1}, {"Sprite24", 1},
    {"gb", 6},       {"light", 1},     {"jt", 1},       {"jt111", 1},    {"s_let", 1},     {"s_body", 8},
    {"s_face", 13},  {"eye", 2},       {"face", 13},    {"fight", 2},    {"act", 2},       {"item", 2},
    {"mecry", 2},    {"t_k", 1},       {"hp", 1},       {"kr", 1},       {"gj", 1},        {"gj_1", 1},
    {"gj_2", 2},     {"gj_3", 10},     {"Empty", 1},    {"bt_start", 1}, {"jb_start", 1},  {"bj", 1},
    {"Sprite38", 1}, {"key", 1},       {"black", 1},    {"lizi", 1},     {"e", 1},         {"cheems", 1},
    {"bb", 1},       {"die_back", 1},
};

TEST(Registry, EveryImageTheGameDrawsHasItsFrames) {
    for (const Need& n : kImages) {
        const Image* im = assets().find_image(n.name);
        ASSERT_NE(im, nullptr) << n.name;
        EXPECT_GE(im->frame_count(), n.frames) << n.name;
    }
}

TEST(Registry, ThePointerIsImageZero) {
    const Image& pointer = assets().image(0);
    EXPECT_EQ(pointer.number, 0);
    for (const Need& n : kImages) EXPECT_NE(assets().image(n.name).number, 0) << n.name;
}

TEST(Registry, EveryFrameIsWellFormed) {
    for (const Image& im : assets().images()) {
        EXPECT_GT(im.playback, 0) << im.name;
        for (std::size_t f = 0; f < im.frames.size(); ++f) {
            const Frame& fr = im.frames[f];
            SCOPED_TRACE(im.name + " frame " + std::to_string(f));
            ASSERT_EQ(fr.width, im.width);
            ASSERT_EQ(fr.height, im.height);
            ASSERT_EQ(fr.rgba.size(), static_cast<std::size_t>(im.width * im.height * 4));
            ASSERT_EQ(fr.mask.size(), static_cast<std::size_t>(im.width * im.height));
            // The mask is the opaque pixels and the box is tight around them;
            // every frame shows something (a blank frame would be a hole in
            // an animation and a hazard that cannot hit).
            int left = im.width, top = im.height, right = 0, bottom = 0;
            for (int y = 0; y < im.height; ++y)
                for (int x = 0; x < im.width; ++x) {
                    const std::size_t k = static_cast<std::size_t>(y * im.width + x);
                    const bool opaque = fr.rgba[k * 4 + 3] > 0;
                    ASSERT_EQ(fr.mask[k], opaque ? 1 : 0);
                    if (opaque) {
                        left = std::min(left, x), top = std::min(top, y);
                        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
                    }
                }
            ASSERT_LT(left, right);
            EXPECT_EQ(fr.opaque_left, left);
            EXPECT_EQ(fr.opaque_top, top);
            EXPECT_EQ(fr.opaque_right, right);
            EXPECT_EQ(fr.opaque_bottom, bottom);
        }
    }
}

TEST(Registry, EverySoundAndFontTheGameUses) {
    for (const char* s : {"hurt", "di", "bi", "bing", "blue_s", "peng", "bone_kuang", "bone_wall", "gb_start",
                          "light", "biu", "deng", "dao", "huishou", "shua", "run", "start", "crack", "die", "die2",
                          "voice_menu", "voice_narration", "voice_boss", "bjm"}) {
        const Sound* sound = assets().find_sound(s);
        ASSERT_NE(sound, nullptr) << s;
        EXPECT_TRUE((sound->samples && !sound->samples->empty()) || sound->stream) << s;
    }
    for (int n : {0, 4, 5, 6}) EXPECT_EQ(assets().font(n).number, n);
    for (const char* f : {"fnt2", "name", "item", "choose", "die"}) EXPECT_EQ(assets().font(f).name, f);
}

// Every name the game's code asks the registry for by a literal: a missing
// one would throw the first time that code runs.
TEST(Registry, EveryNameTheCodeAsksForIsRegistered) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    ASSERT_TRUE(fs::exists(root / "assembly" / "rooms.cpp")) << root;
    const std::regex image(R"re(image\("([^"]+)"\))re"), font(R"re(font\("([^"]+)"\))re"),
        sound(R"re(play_sound\("([^"]+)")re"), voice(R"re("(voice_[a-z]+)")re");
    std::set<std::string> images, fonts, sounds;
    for (const char* dir : {"assembly", "boss", "commands", "core", "hazards", "heart", "screens", "turns"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string src = test::slurp(entry.path());
            auto collect = [&](const std::regex& re, std::set<std::string>& into) {
                for (std::sregex_iterator it(src.begin(), src.end(), re), end; it != end; ++it) into.insert((*it)[1]);
            };
            collect(image, images);
            collect(font, fonts);
            collect(sound, sounds);
            collect(voice, sounds);
        }
    }
    EXPECT_FALSE(images.empty());
    for (const auto& n : images) EXPECT_NE(assets().find_image(n), nullptr) << "image " << n;
    for (const auto& n : sounds) EXPECT_NE(assets().find_sound(n), nullptr) << "sound " << n;
    for (const auto& n : fonts) EXPECT_NO_THROW(assets().font(n)) << "font " << n;
}

}  // namespace
}  // namespace vl
