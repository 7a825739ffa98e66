// HSV to RGB on the 0..255 scales the game uses.
#include "runtime/color.h"

#include <cmath>

namespace vl {

Rgb make_color_hsv(double hue, double sat, double val) {
    // A value that is not a number counts as 0 rather than reaching the
    // integer conversions below.
    if (!std::isfinite(hue)) hue = 0;
    if (std::isnan(sat)) sat = 0;
    if (std::isnan(val)) val = 0;
    double h = std::fmod(hue, 255.0);
    if (h < 0) h += 255.0;
    h = h / 255.0 * 6.0;
    double s = sat / 255.0, v = val / 255.0;
    if (s < 0) s = 0;
    if (s > 1) s = 1;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    int sector = static_cast<int>(std::floor(h)) % 6;
    double f = h - std::floor(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    auto to8 = [](double c) { return static_cast<int>(std::lround(c * 255.0)); };
    return {to8(r), to8(g), to8(b)};
}

}  // namespace vl
