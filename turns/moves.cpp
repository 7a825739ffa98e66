// Moves the turn scripts share.
#include "turns/moves.h"

#include "hazards/bone.h"
#include "hazards/gb.h"
#include "hazards/jt.h"
#include "heart/soul.h"
#include "heart/soul_di.h"
#include "screens/black.h"
#include "screens/on_top.h"

namespace vl {

// Both values are plain globals that outlast the call, so a slam needs calling once, not on each
// frame.
void slam(Game& g, Slam toward) {
    Global& gl = g.global;
    switch (toward) {
        case Slam::Down: gl.soul = kSoulDown; gl.s_head = kGestureArmsDown; break;
        case Slam::Up: gl.soul = kSoulUp; gl.s_head = kGestureArmsUp; break;
        case Slam::Right: gl.soul = kSoulRight; gl.s_head = kGestureSweep; break;
    }
}

// Undoes only the gravity half of slam(); s_head keeps the last gesture.
void free_heart(Game& g) { g.global.soul = kSoulFree; }

// With no Soul present, find gives null and no ring is made.
void ring_at_heart(Game& g) {
    if (const Soul* soul = g.find<Soul>()) g.create<SoulDi>(soul->x, soul->y, soul->depth - 1);
}

// Clears by listed type, so a new hazard type needs its own line here.
void flash_clear(Game& g) {
    g.create<Black>(320, 320, kDepthOnTop);
    g.remove_all<Bone>();
    g.remove_all<Gb>();
    g.remove_all<Light>();
    g.remove_all<Jt>();
    g.remove_all<Jt111>();
}

// Each call draws afresh; hazards meant to match must share one result.
Rgb orange_or_cyan(Game& g) { return g.rng.choose({colors::orange, colors::cyan}); }

Rgb white_orange_or_cyan(Game& g) { return g.rng.choose({colors::white, colors::orange, colors::cyan}); }

}  // namespace vl
