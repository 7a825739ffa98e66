// The spear volley of turns 4 and 7: six spears, three from each side edge.
#pragma once

#include "core/game.h"
#include "hazards/jt.h"

namespace vl {

// From the left edge to x 200 and from the right edge to x 440, at heights
// 260, 320 and 380; each aims at the heart and charges at 17 pixels per frame.
inline void spear_volley(Game& g) {
    for (double y : {260, 320, 380}) spawn_jt(g, 0, y, 200, y, 7, -121);
    for (double y : {260, 320, 380}) spawn_jt(g, 640, y, 440, y, 7, -121);
}

}  // namespace vl
