// battle - the turn dispatcher.
#include "core/battle.h"

namespace vl {

void Battle::step(Game&) {}

void Battle::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("timer", timer);
    v.field("ti", ti);
}

}  // namespace vl
