// vass - the boss figure.
#include "boss/vass.h"

namespace vl {

void Vass::create(Game&) {}
void Vass::step(Game&) {}
void Vass::draw(const Game&, Canvas&) const {}
void Vass::fields(FieldVisitor& v) const {
    v.field("x_1", x_1);
    v.field("x_2", x_2);
    v.field("let_y", let_y);
    v.field("y_1", y_1);
    v.field("y_2", y_2);
    v.field("body_y", body_y);
    v.field("hand_y", hand_y);
    v.field("ti", ti);
    v.field("move", move);
    v.field("ad", ad);
    v.field("b", b);
    v.field("a", a);
    v.field("head", head);
}

}  // namespace vl
