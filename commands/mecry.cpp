// mecry - the MECRY button and its menu.
#include "commands/mecry.h"

namespace vl {

void Mecry::create(Game&) { depth = -1; }

void Mecry::step(Game&) {}

void Mecry::draw(const Game&, Canvas&) const {}

}  // namespace vl
