// The spear volley of turns 4 and 7: six spears, three from each side edge.
#pragma once

#include "core/game.h"
#include "hazards/jt.h"

namespace vl {

// From the left edge to x 200 and from the right edge to x 440, at heights
// 260, 320 and 380; each aims at the heart and charges at 17 pixels per frame.
inline void spear_volley(Game& g) {
    for (double y : {260, 320, 380})
        spawn_jt(g, {.x = 0, .y = y, .to_x = 200, .to_y = y, .charge_bonus = 7, .depth = kDepthSpearVolley});
    for (double y : {260, 320, 380})
        spawn_jt(g, {.x = 640, .y = y, .to_x = 440, .to_y = y, .charge_bonus = 7, .depth = kDepthSpearVolley});
}

}  // namespace vl
