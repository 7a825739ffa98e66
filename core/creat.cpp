// creat - battle setup and turn flow.
#include "core/creat.h"

namespace vl {

void Creat::create(Game&) {}

void Creat::step(Game&) {}

void Creat::fields(FieldVisitor& v) const {
    v.field("a", a);
    v.field("wait_time", wait_time);
    v.field("kr", kr);
}

const char* flavour_text(int) { return nullptr; }

}  // namespace vl
