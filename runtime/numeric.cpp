// Number formatting and direction helpers.
#include "runtime/numeric.h"

#include <charconv>
#include <cstdio>

namespace vl {

std::string num_to_text(double v) {
    char buf[64];
    double r = std::round(v);
    if (std::fabs(v - r) <= kTolerance && std::fabs(r) < 1e15) {
        // A whole number this small is exact as an integer, and printing the
        // integer gives what "%.0f" would (0 for -0 too) at a fraction of the
        // cost: the status bar shows three numbers every frame.
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r)).ptr);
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
