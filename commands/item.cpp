// item - the ITEM button and its menu.
#include "commands/item.h"

namespace vl {

void Item::create(Game&) { depth = -1; }

void Item::step(Game&) {}

void Item::draw(const Game&, Canvas&) const {}

}  // namespace vl

namespace vl {
void Item::fields(FieldVisitor& v) const {
    v.field("draw_item", draw_item);
    v.field("a", a);
}
void use_item(Game&) {}
}  // namespace vl
