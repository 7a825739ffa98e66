// The sounds of a whole game as the game asks for them: a debug run from the
// title to the credits with Z tapped every few frames.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assets/music/score.h"
#include "support/session.h"

namespace vl::test {
namespace {

TEST(PlaythroughSounds, EveryRequestNamesASoundAndTheMusicOutlastsTheBattle) {
    Session s(3, WorldConfig{.debug = true});
    std::set<std::string> unknown;
    int music_started = -1, music_stopped = -1;
    for (int f = 1; f <= 20000 && s.game.room() != "over"; ++f) {
        if (f % 6 == 0) s.tap(Key::Z);
        s.frame();
        for (const auto& e : s.last_sounds) {
            if (!assets().find_sound(e.name)) unknown.insert(e.name);
            if (e.name != "bjm") continue;
            if (e.type == SoundEvent::Type::Play) music_started = f;
            else if (music_stopped < 0) music_stopped = f;
        }
    }
    ASSERT_EQ(s.game.room(), "over");
    std::string names;
    for (const auto& n : unknown) names += " " + n;
    EXPECT_TRUE(unknown.empty()) << "no sound named" << names;
    ASSERT_GT(music_started, 0);
    ASSERT_GT(music_stopped, music_started);

    // This run hurries through every line and menu; a player reading them
    // takes longer, so the music leaves half a minute to spare beyond it.
    double battle = (music_stopped - music_started) / 60.0;
    double music = static_cast<double>(music::compose_bjm().length) / Sound::kSampleRate;
    EXPECT_GE(music, battle + 30) << "the battle took " << battle << " s";
}

}  // namespace
}  // namespace vl::test
