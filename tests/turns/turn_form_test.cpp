// The frame of every enemy turn: its lines at their frames with their faces,
// the attack clock from the last dismissal, the setup at clocks 10 and 20,
// and the teardown at the last frame that hands the bar back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "boss/vass.h"
#include "support/battle.h"
#include "turns/timeline.h"

namespace vl::test {
namespace {

struct TurnCase {
    int huihe;
    int faces[2];
    const char* lines[2];
    int text_spd, blip;
    double attack_depth;
    double box_w, box_h;  // the target once the setup at clock 20 is done
    int last;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "huihe " << c.huihe; }

const TurnCase kTurns[] = {
    {1, {1, 9}, {"* Don't think that I won't\nrecognize you as you are\nthe first human being who\nhas come here",
                 "* Everything you do will\nbe rewarded."}, 3, 4, -2, 140, 140, 1125},
    {3, {10, 0}, {".......", nullptr}, 3, 4, -2, 140, 140, 1400},
    {5, {0, 0}, {"* The magic crystal shards\ntold me everything and\nhelped me get completely\nout of control.",
                 nullptr}, 3, 4, -2, 140, 140, 990},
    {7, {12, 6}, {"* everything...", "* Time to liquidate."}, 3, 4, 0, 150, 300, 1260},
    {9, {1, 0}, {"* .......", nullptr}, 4, 5, -2, 200, 128, 1400},
    {11, {10, 0}, {"* ...", "* ..."}, 4, 5, -2, 200, 160, 1310},
    {13, {10, 0}, {"* ...", "* ..."}, 4, 5, -2, 330, 140, 1690},
};

class EnemyTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EnemyTurn, LinesClockSetupAndTeardown) {
    const TurnCase& tc = GetParam();
    // A debug run: the attack's hazards cannot end the battle of a player
    // who only waits.
    BattleSession s(1, WorldConfig{.debug = true});
    s.to_enemy_turn(tc.huihe);
    s.frame();  // absorbs the hand-back's side effects of the setup above
    const int lines = tc.lines[1] ? 2 : 1;

    for (int line = 0; line < lines; ++line) {
        const int wait = line == 0 ? 30 : 20;
        // The dialogue counter started on the turn's first call, or on the
        // dismissal of the line before.
        const int ran_already = line == 0 ? 1 : 0;
        s.run(wait - 1 - ran_already);
        EXPECT_EQ(s.game.count<TextTalk>(), 0) << "line " << line;
        s.frame();
        const TextTalk* t = s.game.find<TextTalk>();
        ASSERT_NE(t, nullptr) << "line " << line;
        EXPECT_EQ(t->text, tc.lines[line]);
        EXPECT_EQ(t->text_spd, tc.text_spd);
        EXPECT_EQ(t->b, tc.blip);
        EXPECT_EQ(t->sound, "voice_boss");
        EXPECT_EQ(t->c_color, colors::black);
        EXPECT_EQ(t->fnt, 5);
        EXPECT_EQ(t->x, 430);
        EXPECT_EQ(t->y, 70);
        EXPECT_EQ(s.gl().s_act, tc.faces[line]);
        EXPECT_EQ(s.game.count<TK>(), 1);
        EXPECT_EQ(s.battle().timer, 0);
        // The line waits for the player, however long.
        s.run(200);
        EXPECT_EQ(s.game.count<TextTalk>(), 1);
        s.dismiss_line();
        EXPECT_EQ(s.gl().text_next, line + 1);
        EXPECT_EQ(s.battle().a, 0);
    }

    s.frame();
    EXPECT_EQ(s.battle().timer, 1);
    EXPECT_EQ(s.gl().s_act, 11);
    EXPECT_EQ(s.game.count<TK>(), 0);
    EXPECT_EQ(s.kuang().depth, tc.attack_depth);

    s.run(19);
    EXPECT_EQ(s.battle().timer, 20);
    EXPECT_EQ(s.gl().f_w, tc.box_w);
    EXPECT_EQ(s.gl().f_h, tc.box_h);
    EXPECT_EQ(s.gl().p_alp, 1);
    EXPECT_EQ(s.soul().x, 320);

    s.run(tc.last - 21);
    EXPECT_EQ(s.gl().huihe, tc.huihe);
    EXPECT_EQ(s.battle().timer, tc.last - 1);
    s.frame();  // the last frame
    EXPECT_EQ(s.gl().huihe, tc.huihe + 1);
    EXPECT_EQ(s.gl().energy, 2);
    EXPECT_EQ(s.battle().timer, 0);
    EXPECT_EQ(s.battle().a, 0);
    EXPECT_EQ(s.gl().text_next, 0);
    EXPECT_EQ(s.gl().soul, 0);
    EXPECT_EQ(s.gl().s_act, 4);
    EXPECT_EQ(s.gl().p_col, colors::red);
    EXPECT_EQ(s.kuang().depth, 0);
    EXPECT_EQ(s.gl().f_x, 320);
    EXPECT_EQ(s.gl().f_y, 320);
    EXPECT_EQ(s.gl().f_w, 575);
    EXPECT_EQ(s.gl().f_h, 128);
    EXPECT_EQ(s.gl().battle, 0);
    EXPECT_EQ(s.gl().player, 1);

    // The next frame: creat takes the hand-back once, and no script runs.
    s.frame();
    EXPECT_NEAR(s.gl().energy, 2.1, 1e-9);
    EXPECT_EQ(s.gl().button, 1);
    EXPECT_EQ(s.battle().timer, 0);
    EXPECT_EQ(s.battle().a, 0);
}

INSTANTIATE_TEST_SUITE_P(AllTurns, EnemyTurn, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return "huihe" + std::to_string(info.param.huihe); });

TEST(TurnForm, TurnsFromFourOnSendTheBossHome) {
    for (int huihe : {1, 7}) {
        BattleSession s(1, WorldConfig{.debug = true});
        s.to_enemy_turn(huihe);
        s.gl().text_next = 2;  // both turns have two lines: straight into the attack
        s.frame();
        Vass* vass = s.game.find<Vass>();
        ASSERT_NE(vass, nullptr);
        vass->x_1 = 100;
        vass->x_2 = 102;
        s.battle().timer = huihe == 1 ? 1123 : 1258;
        s.frame();
        s.frame();
        ASSERT_EQ(s.gl().huihe, huihe + 1);
        EXPECT_EQ(vass->x_2, huihe == 1 ? 102 : 320) << huihe;
        EXPECT_EQ(vass->x_1, huihe == 1 ? 100 : 318) << huihe;
    }
}

TEST(Timeline, MomentsOfTheAttackClock) {
    struct Case {
        int clock;
        bool at30, listed, every25, during, from15;
    };
    const Case cases[] = {
        {29, false, false, false, false, true},  {30, true, false, false, false, true},
        {50, false, false, true, false, true},   {70, false, true, false, false, true},
        {75, false, true, true, true, true},     {76, false, false, false, true, true},
        {525, false, false, true, false, true},  {550, false, false, false, false, true},
        {14, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Timeline t{c.clock};
        bool at30 = false, listed = false, every25 = false, during = false, from15 = false;
        t.at(30, [&] { at30 = true; });
        t.at({40, 70, 75}, [&] { listed = true; });
        t.every(25, 50, 525, [&] { every25 = true; });
        t.during(75, 400, [&] { during = true; });
        t.from(15, [&] { from15 = true; });
        EXPECT_EQ(at30, c.at30) << c.clock;
        EXPECT_EQ(listed, c.listed) << c.clock;
        EXPECT_EQ(every25, c.every25) << c.clock;
        EXPECT_EQ(during, c.during) << c.clock;
        EXPECT_EQ(from15, c.from15) << c.clock;
    }
}

}  // namespace
}  // namespace vl::test
