// The game's images, grouped by where they appear; each adds its images to
// the registry in a fixed order.
#pragma once

#include "runtime/assets.h"

namespace vl::art {

void add_pointer(Assets& assets);   // must come first: the pointer is image 0
void add_hearts(Assets& assets);    // soul, die, soul_1
void add_hazards(Assets& assets);   // bone, bone_wall, Sprite24, gb, light, jt, jt111
void add_boss(Assets& assets);      // s_let, s_body, s_face, eye, face
void add_commands(Assets& assets);  // buttons, t_k, hp, kr, the attack's images
void add_screens(Assets& assets);   // title, game over, backgrounds, effects, touch stick

}  // namespace vl::art
