// fight - the FIGHT button and its menu.
#include "commands/fight.h"

namespace vl {

void Fight::create(Game&) { depth = -1; }

void Fight::step(Game&) {}

void Fight::draw(const Game&, Canvas&) const {}

}  // namespace vl

namespace vl {
void Fight::fields(FieldVisitor& v) const { v.field("fig", fig); }
}  // namespace vl
