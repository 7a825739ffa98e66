// battle - the turn dispatcher.
#include "core/battle.h"

#include "hazards/bone.h"
#include "screens/bjm1.h"
#include "turns/turns.h"

namespace vl {

void Battle::step(Game& g) {
    // A teardown only ever sets an even value, so at most one script runs.
    switch (g.global.huihe) {
        case -1: huihe0(g, *this); break;
        case 1: huihe1(g, *this); break;
        case 3: huihe2(g, *this); break;
        case 5: huihe3(g, *this); break;
        case 7: huihe4(g, *this); break;
        case 9: huihe5(g, *this); break;
        case 11: huihe6(g, *this); break;
        case 13: huihe7(g, *this); break;
        case 15:
            // The music goes on every step of the ending, not once.
            g.remove_all<Bjm1>();
            g.stop_sound("bjm");
            huihe9(g, *this);
            break;
        default: break;
    }
    if (g.global.huihe >= 8 && g.global.huihe < 13) bar_harassment(g, ti);
}

void Battle::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("timer", timer);
    v.field("ti", ti);
}

}  // namespace vl
