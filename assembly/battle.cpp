// battle - the turn dispatcher.
#include "assembly/battle.h"

#include "hazards/bone.h"
#include "screens/bjm1.h"
#include "turns/turns.h"

namespace vl {

void Battle::step(Game& g) {
    // A teardown only ever sets an even value, so at most one script runs.
    switch (g.global.huihe) {
        case kIntroTurn: huihe0(g, *this); break;
        case enemy_huihe(1): huihe1(g, *this); break;
        case enemy_huihe(2): huihe2(g, *this); break;
        case enemy_huihe(3): huihe3(g, *this); break;
        case enemy_huihe(4): huihe4(g, *this); break;
        case enemy_huihe(5): huihe5(g, *this); break;
        case enemy_huihe(6): huihe6(g, *this); break;
        case enemy_huihe(7): huihe7(g, *this); break;
        case kEndingTurn:
            // The music goes on every step of the ending, not once.
            g.remove_all<Bjm1>();
            g.stop_sound("bjm");
            huihe9(g, *this);
            break;
        default: break;
    }
    bar_harassment(g, ti);
}

void Battle::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("timer", timer);
    v.field("ti", ti);
}

}  // namespace vl
