// fight3 - the slash.
#include "commands/fight3.h"

#include <cmath>

#include "commands/empty.h"
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "hazards/jt111.h"
#include "hazards/light.h"
#include "hazards/light_ca.h"
#include "runtime/numeric.h"

namespace vl {

namespace {
constexpr int kSoundPriority = 0;
constexpr double kAboveEverything = -1111111;
}  // namespace

void Fight3::create(Game& g) {
    g.remove_all<Bone>();
    g.remove_all<BoneWall>();
    g.remove_all<Jt>();
    g.remove_all<Jt111>();
    g.remove_all<Gb>();
    g.remove_all<Light>();
    image = &g.assets().image("gj_3");
    frame = 0;
    // The ending's slash plays at half speed. Set here, not in the step: the
    // animation already advances in the frame the slash is created.
    anim_speed = g.global.huihe < kEndingTurn ? 1 : 0.5;
    xscale = 1.3;
    yscale = 1.5;
}

void Fight3::step(Game& g) {
    Global& gl = g.global;
    const bool passed_8 = approx_gt(frame, 8);
    const bool first_on_3 = a == 0 && std::floor(frame) == 3;
    if (first_on_3) a = 1;

    if (gl.huihe >= kEndingTurn) {
        if (first_on_3) g.play_sound("dao", kSoundPriority);
        if (passed_8) {
            gl.s_body = 0;
            g.remove(*this);
        }
        return;
    }

    if (passed_8) {
        gl.fig_select = 4;
        g.play_sound("deng", kSoundPriority);
        gl.s_act = 0;
        gl.fight_1 = 4;
        g.create<LightCa>(0, 0, kAboveEverything);
        g.remove(*this);
        return;
    }
    // The dodge sets the face to 6 earlier in the same frame; this 5 wins
    // because the slash steps after the boss.
    gl.s_move = kDodging;
    gl.fight_1 = 3;
    gl.s_act = 5;
    if (first_on_3) {
        g.create<Empty>(320, 30, -3);
        g.play_sound("dao", kSoundPriority);
    }
}

void Fight3::draw(const Game&, Canvas& c) const {
    for (double turn : {-45.0, 45.0}) c.draw_image(*image, frame, x, y, xscale, yscale, turn);
}

void Fight3::fields(FieldVisitor& v) const { v.field("a", a); }

}  // namespace vl
