// jt - a spear: it darts in to a set point while turning to face the heart,
// backs off, then charges along its last aim, leaving a trail.
#pragma once

#include "core/kind.h"
#include "hazards/depths.h"
#include "hazards/jt111.h"
#include "heart/soul.h"

namespace vl {

class Jt : public Kind<Jt> {
public:
    static constexpr KindInfo info{"jt"};
    using ContactWith = Soul;

    double g_x = 0, g_y = 0;  // point the spear darts to
    double spd = 0;           // the charge runs at spd + 10
    int a = 0;                // 0 approach, 1 back-off, 2 charge
    int timer = 0;            // frames of back-off so far
    int ti = 0;               // frames of charge so far
    int titi = 0;             // trail counter, 0 or 1

    void create(Game& g);
    void step(Game& g);
    void contact(Game& g, Soul& soul);
    void fields(FieldVisitor& v) const;
};

// A spear from (x, y) that darts to (to_x, to_y) and charges at
// charge_bonus + 10 pixels a frame.
struct JtParams {
    double x;
    double y;
    double to_x;
    double to_y;
    double charge_bonus;
    double depth;
};
Jt& spawn_jt(Game& g, const JtParams& p);

}  // namespace vl
