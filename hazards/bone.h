// bone - the basic hazard: a plain bone that travels in a straight line, or a
// growing bone that rises in place, holds and shrinks away; its colour
// decides when it hurts the heart.
#pragma once

#include "core/kind.h"
#include "hazards/depths.h"
#include "heart/soul.h"
#include "runtime/color.h"

namespace vl {

class Bone : public Kind<Bone> {
public:
    static constexpr KindInfo info{"bone"};
    using ContactWith = Soul;

    Rgb b_color = colors::black;  // tint, and the hit rule it selects
    int mods = 0;                 // 0 plain, 1 to 6 growing
    int timer = 0;                // frames lived (growing bones); 1 on the first
    double over = 0;              // frame of life at which a growing bone shrinks
    double i_y = 0;               // target length of a growing bone
    int hu = 0;                   // 0 never hurts, 1 always, 2 heart still, 3 heart moving

    void create(Game& g);
    void step(Game& g);
    void contact(Game& g, Soul& soul);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// A plain bone, travelling at `speed` toward `direction`. The length
// (vertical scale) comes before the width.
struct BoneParams {
    double x;
    double y;
    double length;               // vertical scale
    double width = 1;            // horizontal scale
    double alpha = 1;            // no visible effect: bones draw fully opaque
    double rotation = 0;
    double speed;
    double direction;
    Rgb color = colors::white;
    double depth = kDepthHazard;
};
Bone& spawn_bone(Game& g, const BoneParams& p);

// A growing bone that starts at length 0, grows toward `target_length`, and
// shrinks from frame `shrink_frame` of its life.
struct Bone1Params {
    double x;
    double y;
    double width = 1;            // horizontal scale
    double alpha = 1;            // no visible effect
    double rotation = 0;         // starting value; the spinning modes add to it
    Rgb color = colors::white;
    double depth = kDepthHazard;
    double shrink_frame;         // counted in frames of the bone's life, the first being 1
    double target_length;        // vertical scale
    int mode;                    // 1 to 6
};
Bone& spawn_bone1(Game& g, const Bone1Params& p);

// The bones that rise under the command buttons from player turn 5 until
// enemy turn 7 begins. `battle` calls this right after its turn dispatch,
// with its own counter.
void bar_harassment(Game& g, int& ti);

}  // namespace vl
