// Where a placed image lands: the one mapping from room (or screen) points to
// frame texels that both the renderer and the collision tests use, so a
// hazard hurts exactly where its pixels are drawn.
#pragma once

#include <cmath>

// The same bytes on every machine also need every a * b + c rounded twice, as
// written: GCC in ISO mode never fuses them, Clang does unless told not to.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace vl {

// cos and sin of an angle in degrees, the same on every machine: whole
// quarter turns are exact (a view turned by 180 maps pixel centres onto pixel
// centres) and everything else comes from a fixed polynomial of basic IEEE
// operations, not from the platform's maths library, whose last bits differ
// between systems.
struct Turn {
    double c = 1, s = 0;
};

inline Turn turn_of(double degrees) {
    if (!std::isfinite(degrees)) return {};
    // Unturned is the common case, and what the series below gives for it.
    if (degrees == 0) return {1, degrees};
    // fmod leaves [0, 360) as it is.
    double d = degrees > 0 && degrees < 360 ? degrees : std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    // Fold onto the nearest quarter turn: d = 90 q + r with r in [-45, 45].
    double q = std::floor(d / 90.0 + 0.5);
    double r = (d - 90.0 * q) * (3.14159265358979323846 / 180.0);
    double r2 = r * r;
    // Taylor series to the x^17 and x^16 terms: below 1e-17 for |r| <= pi/4.
    double sn = r * (1 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
                r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000 +
                r2 * (1.0 / 355687428096000)))))))));
    double cs = 1 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 +
                r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 +
                r2 * (1.0 / 20922789888000))))))));
    switch (static_cast<int>(q) & 3) {
        case 0: return {cs, sn};
        case 1: return {-sn, cs};
        case 2: return {-cs, -sn};
        default: return {sn, -cs};
    }
}

// An image frame placed at (x, y) with its origin, scales and rotation
// (degrees counter-clockwise, y down). A point p lies on texel
//     local = origin + S^-1 * R(-rotation) * (p - position)
// taken by its whole parts; pixels are sampled at their centres.
struct Placement {
    double x = 0, y = 0, ox = 0, oy = 0;
    double c = 1, s = 0;      // cos and sin of the rotation
    double ixs = 1, iys = 1;  // inverse scales
    double xs = 1, ys = 1;    // scales

    // False when nothing can be drawn: a zero or non-finite scale, or a
    // position, origin or rotation that is not a number.
    bool set(double px, double py, double xorigin, double yorigin, double xscale, double yscale,
             double rotation) {
        return set(px, py, xorigin, yorigin, xscale, yscale, rotation, turn_of(rotation));
    }
    // The same with the rotation's turn_of worked out already (a renderer
    // keeps the last one: draws in a row mostly share their rotation).
    bool set(double px, double py, double xorigin, double yorigin, double xscale, double yscale,
             double rotation, const Turn& turn) {
        if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(xorigin) || !std::isfinite(yorigin) ||
            !std::isfinite(xscale) || !std::isfinite(yscale) || !std::isfinite(rotation) || xscale == 0 ||
            yscale == 0)
            return false;
        x = px, y = py, ox = xorigin, oy = yorigin, xs = xscale, ys = yscale;
        ixs = 1.0 / xscale;
        iys = 1.0 / yscale;
        c = turn.c, s = turn.s;
        return true;
    }

    // Frame coordinates of the point (px, py).
    void local(double px, double py, double& lx, double& ly) const { local_in_row(row(py), px, lx, ly); }

    // The same mapping for many points of one row: what depends only on the
    // row is worked out once, by the same operations, so every point comes
    // out exactly as local() gives it.
    struct Row {
        double sdy, cdy;
    };
    Row row(double py) const {
        const double dy = py - y;
        return {s * dy, c * dy};
    }
    void local_in_row(const Row& r, double px, double& lx, double& ly) const {
        const double dx = px - x;
        const double ux = c * dx - r.sdy;
        const double uy = s * dx + r.cdy;
        lx = ox + ux * ixs;
        ly = oy + uy * iys;
    }

    // The texel of a w x h frame under the point, if any.
    bool texel_at(double px, double py, int w, int h, int& ix, int& iy) const {
        double lx, ly;
        local(px, py, lx, ly);
        if (!(lx >= 0) || !(ly >= 0) || lx >= w || ly >= h) return false;
        ix = static_cast<int>(lx);
        iy = static_cast<int>(ly);
        return true;
    }

    // Room (or screen) coordinates of the frame point (lx, ly).
    void world(double lx, double ly, double& wx, double& wy) const {
        double sx = (lx - ox) * xs, sy = (ly - oy) * ys;
        wx = x + c * sx + s * sy;
        wy = y - s * sx + c * sy;
    }
};

// Whole pixels from a fractional offset, halves away from zero (0.5 -> 1,
// -0.5 -> -1, 0.49 -> 0).
inline double round_half_away(double v) { return std::round(v); }

}  // namespace vl
