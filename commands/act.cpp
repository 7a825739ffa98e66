// act - the ACT button and its menu.
#include "commands/act.h"

namespace vl {

void Act::create(Game&) { depth = -1; }

void Act::step(Game&) {}

void Act::draw(const Game&, Canvas&) const {}

}  // namespace vl

namespace vl {
void Act::fields(FieldVisitor& v) const {
    v.field("act", act);
    v.field("a", a);
}
void do_act(Game&) {}
}  // namespace vl
