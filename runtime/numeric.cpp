// Number formatting and direction helpers.
#include "runtime/numeric.h"

#include <cstdio>

namespace vl {

std::string num_to_text(double v) {
    char buf[64];
    double r = std::round(v);
    if (std::fabs(v - r) <= kTolerance && std::fabs(r) < 1e15) {
        // std::round(-0.000001) is -0.0, which would print as "-0", so zero of either sign is
        // printed from a plain 0.0.
        std::snprintf(buf, sizeof buf, "%.0f", r == 0.0 ? 0.0 : r);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", v);
    }
    return buf;
}

double point_direction(double x1, double y1, double x2, double y2) {
    double d = rad_to_deg(vl::atan2(-(y2 - y1), x2 - x1));
    if (d < 0) d += 360.0;
    // A tiny negative angle such as -1e-20 plus 360 rounds to exactly 360, which must become 0.
    if (d >= 360.0) d -= 360.0;
    return d;
}

}  // namespace vl
