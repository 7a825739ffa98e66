// gb - a blaster: it glides in to a target point while turning, opens, fires
// one beam and recoils off the screen, faster every frame.
#pragma once

#include "core/kind.h"
#include "hazards/depths.h"
#include "hazards/light.h"
#include "hazards/light_ca.h"

namespace vl {

class Gb : public Kind<Gb> {
public:
    static constexpr KindInfo info{"gb"};

    double g_x = 232, g_y = 333;  // target point of the glide
    double g_agl = 180;           // target rotation
    int b = 0;                    // 0 gliding in, 1 firing
    int loop = 0;                 // 1 once the firing loop has begun
    int ang = 0;                  // 1 aims at the heart once instead of easing to g_agl
    int ang_t = 0;                // frames counted by an aiming blaster

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

// A blaster, at kDepthHazardBelow, that glides from (x, y) to (to_x, to_y)
// while it eases from `rotation` to `to_rotation`. Its beam takes its scales.
struct GbParams {
    double x;
    double y;
    double width = 1;            // horizontal scale
    double length = 1;           // vertical scale
    double rotation = 0;
    double to_x;
    double to_y;
    double to_rotation;
};
Gb& spawn_gb11(Game& g, const GbParams& p);
Gb& spawn_gb(Game& g, const GbParams& p);

// A blaster that turns once, on its first frame, to aim its beam at the
// heart from (to_x, to_y).
struct Gb111Params {
    double x;
    double y;
    double width = 1;
    double length = 1;
    double to_x;
    double to_y;
};
Gb& spawn_gb111(Game& g, const Gb111Params& p);

}  // namespace vl
