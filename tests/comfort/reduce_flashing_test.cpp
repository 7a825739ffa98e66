// --reduce-flashing changes only what is drawn: black cuts dim the picture to
// half, the colour-cycling background swells to half, shakes move the picture
// half as far; the game and its trace stay exactly as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/app.h"
#include "screens/bjbj.h"
#include "screens/black.h"
#include "screens/on_top.h"
#include "support/app.h"
#include "support/battle.h"
#include "support/files.h"

namespace vl {
namespace {

// The battle a few dozen frames in: the box, the boss and the status bar on
// the screen, a picture with plenty of bright pixels.
test::BattleSession battle() {
    test::BattleSession s(5);
    s.run(40);
    return s;
}

Picture drawn(const Game& g, bool reduce) {
    Canvas c;
    c.set_reduce_flashing(reduce);
    g.draw(c);
    return c.screen();
}

TEST(ReduceFlashing, ABlackCutDimsThePictureToHalfInsteadOfBlankingIt) {
    test::BattleSession s = battle();
    const Game before = s.game;
    // A cut as the turns place it, fully black on its first frame.
    s.game.create<Black>(320, 320, kDepthOnTop);

    const Picture cut = drawn(s.game, false);
    const Picture dim = drawn(s.game, true);
    const Picture under = drawn(before, false);
    int bright = 0;
    for (std::size_t i = 0; i < under.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        ASSERT_EQ(cut.rgba[i], 0) << "pixel " << i / 4;
        ASSERT_NEAR(dim.rgba[i], under.rgba[i] / 2.0, 1.0) << "pixel " << i / 4;
        bright += under.rgba[i] > 100;
    }
    EXPECT_GT(bright, 1000) << "the picture under the cut should show something";
}

TEST(ReduceFlashing, TheBackgroundSwellsToHalfItsAlpha) {
    test::BattleSession s = battle();
    Bjbj& bg = s.game.create<Bjbj>(320, 240, 6);
    bg.alp = 0.8;
    bg.col = colors::magenta;
    Game half = s.game;
    half.find<Bjbj>()->alp = 0.4;
    const Picture reduced = drawn(s.game, true);
    EXPECT_TRUE(reduced.rgba == drawn(half, false).rgba);
    EXPECT_FALSE(reduced.rgba == drawn(s.game, false).rgba);
}

TEST(ReduceFlashing, ShakesMoveThePictureHalfAsFar) {
    test::BattleSession s = battle();
    Game shaken = s.game, half = s.game;
    shaken.view.port_x = 4;
    shaken.view.port_y = -2;
    half.view.port_x = 2;
    half.view.port_y = -1;
    EXPECT_TRUE(drawn(shaken, true).rgba == drawn(half, false).rgba);
    EXPECT_FALSE(drawn(shaken, false).rgba == drawn(half, false).rgba);
}

std::string trace_of(bool reduce, const std::string& dir) {
    Options o;
    o.headless = true;
    o.seed = 3;
    o.frames = 600;
    o.reduce_flashing = reduce;
    o.input_path = dir + "/in.txt";
    o.trace_path = dir + (reduce ? "/reduced.jsonl" : "/plain.jsonl");
    o.trace_all_kinds = true;
    o.screenshots = {{600, dir + (reduce ? "/reduced.png" : "/plain.png")}};  // every frame is drawn
    std::ostringstream out, err;
    const auto app = test::prepare(o, out);
    if (!app) return {};
    HeadlessDisplay display(out);
    EXPECT_EQ(app->run(display, nullptr, nullptr, err), 0) << err.str();
    return test::slurp(o.trace_path);
}

TEST(ReduceFlashing, LeavesTheGameAndItsTraceAsTheyWere) {
    const test::TempDir dir;
    // Into the battle and through the intro's lines, the cut and the first attack.
    test::spit(dir.file("in.txt"), "20 Z tap\n200 Z tap\n260 Z tap\n320 Z tap\n380 Z tap\n440 Right down\n");
    const std::string plain = trace_of(false, dir.path.string());
    const std::string reduced = trace_of(true, dir.path.string());
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(plain == reduced);
}

}  // namespace
}  // namespace vl
