// The attack sequence through the headless game: board, cursor, strike,
// slash, marker and the fold, up to the boss advancing the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "boss/vass.h"
#include "commands/empty.h"
#include "commands/fight.h"
#include "commands/fight1.h"
#include "commands/fight2.h"
#include "commands/fight3.h"
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "hazards/jt111.h"
#include "hazards/light.h"
#include "hazards/light_ca.h"
#include "player_turn.h"

namespace vl::test {
namespace {

// FIGHT opened and its target confirmed: the board is up from this frame.
void confirm(PlayerTurn& s) {
    s.open(1);
    s.key(Key::Z);
    ASSERT_EQ(s.game.count<Fight1>(), 1);
    ASSERT_EQ(s.gl().fig_select, 2);
    ASSERT_EQ(s.gl().player, 2);
    ASSERT_EQ(s.gl().button, 0);
}

TEST(Attack, BoardUnfoldsAndSendsTheCursorOnItsEighteenthFrame) {
    PlayerTurn s;
    confirm(s);
    for (int n = 1; n <= 25; ++n) {
        s.frame();
        const Fight1& board = *s.game.find<Fight1>();
        EXPECT_EQ(s.gl().fight_1, 1);
        EXPECT_EQ(s.gl().p_alp, 0);
        EXPECT_EQ(s.game.count<Fight2>(), n >= 18 ? 1 : 0) << "board frame " << n;
        EXPECT_NEAR(board.xs, std::min(1.0, 0.04 * n), 1e-9);
    }
}

TEST(Attack, CursorStartsOnARandomSideAndRunsBetweenTheBounds) {
    bool went_left = false, went_right = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        PlayerTurn s(seed);
        confirm(s);
        s.run_until([&] { return s.game.count<Fight2>() == 1; });
        s.frame();
        const Fight2& cursor = *s.game.find<Fight2>();
        (cursor.direction == 180 ? went_left : went_right) = true;
        double lo = cursor.x, hi = cursor.x;
        for (int i = 0; i < 300; ++i) {
            s.frame();
            lo = std::min(lo, cursor.x);
            hi = std::max(hi, cursor.x);
        }
        EXPECT_GE(lo, 44);
        EXPECT_LE(lo, 50);
        EXPECT_GE(hi, 580);
        EXPECT_LE(hi, 596);
    }
    EXPECT_TRUE(went_left);
    EXPECT_TRUE(went_right);
}

TEST(Attack, ZWhileTheCursorGrowsDoesNothingAndTheFirstZAfterStrikes) {
    PlayerTurn s;
    confirm(s);
    s.run_until([&] { return s.game.count<Fight2>() == 1; });
    // The cursor is full on its 20th step; every Z before that is ignored.
    for (int step = 1; step < 20; ++step) {
        s.key(Key::Z);
        ASSERT_EQ(s.gl().fight_1, 1) << "cursor step " << step;
        ASSERT_EQ(s.game.count<Fight3>(), 0);
    }
    s.key(Key::Z);
    EXPECT_EQ(s.gl().fight_1, 3);
    EXPECT_EQ(s.gl().fig_select, 3);
    EXPECT_EQ(s.gl().s_body, 1);
    EXPECT_EQ(s.game.count<Fight3>(), 1);
    EXPECT_EQ(s.game.find<Fight2>()->speed, 0);
    // The battle leaves the bar on the same frame (creat steps first, so
    // from the next).
    s.frame();
    EXPECT_EQ(s.gl().battle, 1);
    EXPECT_EQ(s.gl().player, 0);
}

TEST(Attack, XAndTheBarDoNothingOnceTheTargetIsConfirmed) {
    PlayerTurn s;
    confirm(s);
    s.run(5);
    s.key(Key::X);
    s.settle();
    s.key(Key::Left);
    s.key(Key::Z);
    EXPECT_EQ(s.gl().fight_1, 1);
    EXPECT_EQ(s.gl().select, 0);
    EXPECT_EQ(s.gl().button, 0);
    EXPECT_FALSE(s.game.find<Fight>()->fig);
    EXPECT_EQ(s.game.count<Fight1>(), 1);
}

TEST(Attack, SlashClearsEveryHazardWhenItAppears) {
    PlayerTurn s;
    confirm(s);
    s.run_until([&] {
        const Fight2* c = s.game.find<Fight2>();
        return c && c->yscale >= 1 - 1e-9;
    });
    s.game.create<Bone>(100, 450, -11111);  // like those under the bar
    s.game.create<Bone>(320, 320, -111);
    s.game.create<BoneWall>(320, 320, -111);
    s.game.create<Gb>(0, 0, -222);
    s.game.create<Light>(0, 0, -222);
    s.game.create<Jt>(100, 100, -121);
    s.game.create<Jt111>(100, 100, -120);
    s.key(Key::Z);
    ASSERT_EQ(s.game.count<Fight3>(), 1);
    EXPECT_EQ(s.game.count<Bone>(), 0);
    EXPECT_EQ(s.game.count<BoneWall>(), 0);
    EXPECT_EQ(s.game.count<Gb>(), 0);
    EXPECT_EQ(s.game.count<Light>(), 0);
    EXPECT_EQ(s.game.count<Jt>(), 0);
    EXPECT_EQ(s.game.count<Jt111>(), 0);
}

// Everything the player sees after the strike, frame by frame, until the
// boss advances the turn.
struct Sequence {
    int frames = 0;             // strike frame excluded
    int slash_frames = 0;       // frames the slash was there after the strike frame
    int dodge_start = 0;        // first frame the boss dodged
    int advance = 0;            // frame on which huihe became 1
    int marker_frame = 0;       // frame the marker appeared
    int marker_life = 0;        // frames it was there
    int deng = 0, dao = 0;      // frames the sounds played on
    int shake_frame = 0;        // frame a light_ca appeared
    int board_gone = 0, cursor_gone = 0;
    int fight_1_at_4 = 0;       // first frame with fight_1 4
    bool face_ok = true;        // 5 while the slash plays, then 6 while dodging
};

Sequence watch(PlayerTurn& s) {
    Sequence q;
    for (int f = 1; f <= 120; ++f) {
        s.frame();
        q.frames = f;
        const Global& gl = s.gl();
        const bool slash = s.game.count<Fight3>() == 1;
        if (slash) ++q.slash_frames;
        if (!q.dodge_start && s.game.find<Vass>()->x_2 != 320) q.dodge_start = f;
        if (gl.huihe == 1 && !q.advance) q.advance = f;
        if (s.game.count<Empty>() && !q.marker_frame) q.marker_frame = f;
        if (s.game.count<Empty>()) ++q.marker_life;
        if (s.played("deng")) q.deng = f;
        if (s.played("dao")) q.dao = f;
        if (s.game.count<LightCa>() && !q.shake_frame) q.shake_frame = f;
        if (!s.game.count<Fight1>() && !q.board_gone) q.board_gone = f;
        if (!s.game.count<Fight2>() && !q.cursor_gone) q.cursor_gone = f;
        if (gl.fight_1 == 4 && !q.fight_1_at_4) q.fight_1_at_4 = f;
        if (slash && gl.s_act != 5) q.face_ok = false;
        if (!slash && q.fight_1_at_4 && f > q.fight_1_at_4 && !q.advance && gl.s_act != 6) q.face_ok = false;
    }
    return q;
}

TEST(Attack, WholeSequenceFromStrikeToTheEnemyTurn) {
    PlayerTurn s;
    ASSERT_TRUE(s.strike());
    const Sequence q = watch(s);
    EXPECT_TRUE(q.face_ok);
    EXPECT_EQ(q.fight_1_at_4, q.slash_frames + 1);  // the slash ends and sets 4 in the same frame
    EXPECT_EQ(q.deng, q.fight_1_at_4);
    EXPECT_EQ(q.shake_frame, q.fight_1_at_4);
    EXPECT_GT(q.dao, 0);
    EXPECT_EQ(q.marker_frame, q.dao);
    EXPECT_EQ(q.marker_life, 81);  // its creation frame and 80 steps; gone on its 81st
    EXPECT_EQ(q.board_gone, q.fight_1_at_4 + 25);
    EXPECT_EQ(q.cursor_gone, q.fight_1_at_4 + 3);
    EXPECT_EQ(q.dodge_start, 2);  // the slash holds the dodge from its first step
    EXPECT_EQ(q.advance - q.dodge_start + 1, 72);
    EXPECT_EQ(s.gl().fig_select, 4);
    EXPECT_EQ(s.gl().fight_1, 4);
    EXPECT_EQ(s.gl().s_body, 0);
    EXPECT_EQ(s.gl().s_move, 2);
}

TEST(Attack, WhereTheCursorStandsChangesNothing) {
    // Strikes at once, near a bound and in the middle of a run all lead to
    // the same record once the turn has advanced.
    std::optional<Global> first;
    for (int delay : {0, 38, 44, 133}) {
        SCOPED_TRACE("strike delayed by " + std::to_string(delay));
        PlayerTurn s(7);
        ASSERT_TRUE(s.strike(delay));
        ASSERT_GT(s.run_until([&] { return s.gl().huihe == 1; }, 400), 0);
        if (!first) first = s.gl();
        EXPECT_EQ(s.gl(), *first);
    }
}

TEST(Attack, EndingSlashOnlyPlaysAtHalfSpeed) {
    PlayerTurn normal;
    ASSERT_TRUE(normal.strike());
    const int normal_frames = normal.run_until([&] { return normal.game.count<Fight3>() == 0; });

    PlayerTurn s(1, 14);
    s.gl().huihe = 15;
    s.gl().s_body = 5;
    const Global before = s.gl();
    s.game.create<Fight3>(320, 100, -111);
    int frames = 0, dao = 0;
    while (s.game.count<Fight3>() && frames < 200) {
        s.frame();
        ++frames;
        dao += s.plays("dao");
        EXPECT_EQ(s.gl().s_move, before.s_move);
        EXPECT_EQ(s.gl().fight_1, before.fight_1);
        EXPECT_EQ(s.gl().fig_select, before.fig_select);
        EXPECT_EQ(s.game.count<Empty>(), 0);
        EXPECT_EQ(s.game.count<LightCa>(), 0);
        EXPECT_FALSE(s.played("deng"));
    }
    EXPECT_EQ(dao, 1);
    EXPECT_EQ(s.gl().s_body, 0);
    EXPECT_NEAR(frames, 2 * normal_frames, 2);
}

}  // namespace
}  // namespace vl::test
