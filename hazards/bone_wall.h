// bone_wall - a large bone that rises from outside the box to a target point,
// holds and withdraws (with a flashing warning marker at its target), or
// simply drifts in a straight line.
#pragma once

#include "core/kind.h"
#include "hazards/depths.h"
#include "heart/soul.h"
#include "runtime/color.h"

namespace vl {

class BoneWall : public Kind<BoneWall> {
public:
    static constexpr KindInfo info{"bone_wall"};
    using ContactWith = Soul;

    int md = 0;                     // 0 rising wall, 1 drifting wall
    double get_x = 300, get_y = 400;  // target point of the rise
    double up_timer = 40;           // last frame of the rise
    double wait_time = 30;          // frames to hold after the rise
    double spd = 10;                // rise step per axis
    double down_spd = 5;            // withdrawal speed
    int kuang = 0;                  // 0 while the warning marker shows
    Rgb c_color = colors::white;    // tint of the wall
    int timer = 0;                  // frames lived; 1 on the first
    int wait_t = 0;                 // frames held so far
    int a = 0;                      // 1 once the rise is over
    Rgb col = colors::yellow;       // current marker colour
    int col_t = 0;                  // marker cycle counter
    int audio = 0;                  // entry-sound counter

    void create(Game& g);
    void step(Game& g);
    void contact(Game& g, Soul& soul);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// A rising wall: from (x, y) toward (to_x, to_y) by `step` pixels a frame on
// each axis for `rise` frames, then `hold` frames still, then away toward
// rotation - 90 at `withdraw`. Unlike spawn_bone, the width comes before the
// length. With `warning` a flashing marker stands at the target while it
// rises.
struct BoneWallParams {
    double x;
    double y;
    double width = 1;            // horizontal scale
    double length = 1;           // vertical scale
    double rotation;
    Rgb color = colors::white;
    double to_x;
    double to_y;
    double rise;                 // last frame of the rise
    double hold;                 // frames held after it
    double step;
    double withdraw;             // withdrawal speed
    double depth = kDepthHazard;
    bool warning = false;
};
BoneWall& spawn_bone_wall(Game& g, const BoneWallParams& p);

// A drifting wall: white, no warning, moving at `speed` toward `direction`.
struct BoneWParams {
    double x;
    double y;
    double length = 1;           // vertical scale
    double width = 1;            // horizontal scale
    double alpha = 1;            // no visible effect: walls draw fully opaque
    double rotation;
    double speed;
    double direction;
    double depth = kDepthHazard;
};
BoneWall& spawn_bone_w(Game& g, const BoneWParams& p);

}  // namespace vl
