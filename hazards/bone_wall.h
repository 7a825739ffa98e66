// bone_wall - a large bone that rises from outside the box to a target point,
// holds and withdraws (with a flashing warning marker at its target), or
// simply drifts in a straight line.
#pragma once

#include "core/kind.h"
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

// A rising wall. Unlike spawn_bone, the width comes before the length.
// `no_warning` 1 shows no marker.
BoneWall& spawn_bone_wall(Game& g, double x, double y, double width, double length, double rotation, Rgb color,
                          double target_x, double target_y, double rise_frames, double hold_frames,
                          double rise_step, double withdrawal_speed, double depth, int no_warning);

// A drifting wall: white, no warning, moving at `speed` toward `direction`.
BoneWall& spawn_bone_w(Game& g, double x, double y, double length, double width, double alpha, double rotation,
                       double speed, double direction, double depth);

}  // namespace vl
