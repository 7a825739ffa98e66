// ca - the zoom-out.
#include "screens/ca.h"

#include "runtime/numeric.h"

namespace vl {

void Ca::step(Game& g) {
    if (st != 0) return;
    g.view.cam_w = xx;
    g.view.cam_h = yy;
    g.view.cam_x = x;
    g.view.cam_y = y;
    // All four reach their targets together after 40 steps, the centre
    // staying at (320, 240).
    if (approx_ne(xx, 640)) xx += 16;
    if (approx_ne(yy, 480)) yy += 12;
    if (approx_ne(x, 0)) x -= 8;
    if (approx_ne(y, 0)) y -= 6;
    // The full view is set five times more before it rests: 45 in all.
    if (approx_eq(y, 0)) {
        if (a == 5) st = 1;
        else ++a;
    }
}

void Ca::fields(FieldVisitor& v) const {
    v.field("xx", xx);
    v.field("yy", yy);
    v.field("a", a);
    v.field("st", st);
}

}  // namespace vl
