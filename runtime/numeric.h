// Numbers as the game compares and shows them: tolerant real comparison,
// the default number-to-text rule, and the angle helpers every mover uses.
#pragma once

#include <cmath>
#include <string>

#include "runtime/maths.h"

namespace vl {

// Reals are compared with an absolute tolerance of 1e-5. It is large enough
// that twenty additions of 0.2 equal 4 and that a length left a hair below 0
// by rounding is not "below 0", and far smaller than any step the game takes
// (the smallest is 0.002 of alpha per frame).
inline constexpr double kTolerance = 1e-5;

inline bool approx_eq(double a, double b) { return std::fabs(a - b) <= kTolerance; }
inline bool approx_ne(double a, double b) { return !approx_eq(a, b); }
inline bool approx_lt(double a, double b) { return a < b - kTolerance; }
inline bool approx_gt(double a, double b) { return a > b + kTolerance; }
inline bool approx_le(double a, double b) { return !approx_gt(a, b); }
inline bool approx_ge(double a, double b) { return !approx_lt(a, b); }

// Whole numbers print without decimals, anything else with exactly two:
// 120 -> "120", 119.4 -> "119.40", 119.8 -> "119.80".
std::string num_to_text(double v);

inline constexpr double kPi = 3.14159265358979323846;
inline double deg_to_rad(double d) { return d * kPi / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / kPi; }

// Offsets of a step of length `len` toward `dir` degrees (counter-clockwise,
// y down): direction 90 points up the screen, so its y offset is negative.
inline double lengthdir_x(double len, double dir) { return len * vl::cos(deg_to_rad(dir)); }
inline double lengthdir_y(double len, double dir) { return -len * vl::sin(deg_to_rad(dir)); }

// Direction in degrees [0, 360) from (x1, y1) to (x2, y2), y down.
double point_direction(double x1, double y1, double x2, double y2);

inline double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace vl
