// The damage rule every hazard applies on a frame of contact with the heart.
// There is no invulnerability: each counting frame hits again and plays
// `hurt` again over the previous plays. The end-step clamp of the status bar
// brings HP and KR back into range afterwards.
#pragma once

#include "core/game.h"

namespace vl {

// A bone, a bone wall or a beam: HP -1 and KR -0.6, or HP -0.5 and KR -0.2
// with reduced damage.
void take_hit(Game& g);

// A spear: HP -3 and KR -1.5, or HP -1 and KR -0.5 with reduced damage; its
// `hurt` starts twice in the same frame.
void take_spear_hit(Game& g);

}  // namespace vl
