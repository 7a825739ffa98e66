// light - a blaster's beam: it drifts away, narrows and fades, and hurts the
// heart while it is bright; each beam starts a shake.
#pragma once

#include "core/kind.h"
#include "heart/soul.h"

namespace vl {

class Light : public Kind<Light> {
public:
    static constexpr KindInfo info{"light"};
    using ContactWith = Soul;

    void create(Game& g);
    void step(Game& g);
    void contact(Game& g, Soul& soul);
};

// A beam at (x, y), drifting off toward `direction`; called by the blaster
// only, when it fires.
struct LightParams {
    double x;
    double y;
    double width;                // horizontal scale
    double length;               // vertical scale
    double rotation;
    double depth;
    double direction;
};
Light& spawn_light(Game& g, const LightParams& p);

}  // namespace vl
