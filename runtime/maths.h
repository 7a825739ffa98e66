// The maths whose results enter the game: sines, cosines, arc tangents,
// lengths and the few curves the sounds are made from, computed here from
// + - * / and sqrt alone, so that every build and C library gets the same
// bits. C libraries round these functions differently in the last place; a
// one-bit difference in a heart's position grows into a different frame.
// Each result is the double nearest the true value: the function is worked
// out in double-double arithmetic (about 106 bits) and rounded once, with a
// second, longer evaluation where the first lies too close to a halfway
// point to tell. Where the C library rounds correctly too, they agree.
#pragma once

namespace vl {

// Radians. Beyond 2^60 radians, where doubles are 256 apart and hold no
// fraction of a turn, the result is repeatable but no longer the true sine.
double sin(double x);
double cos(double x);
double tan(double x);
// The angle of (x, y) in radians, in [-pi, pi], with the C library's signed
// zeros, infinities and NaNs.
double atan2(double y, double x);
// sqrt(x^2 + y^2) without overflow or underflow on the way.
double hypot(double x, double y);
double exp2(double x);
double tanh(double x);

}  // namespace vl
