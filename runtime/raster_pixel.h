// How one source pixel is written into a picture under the draw state: the
// three blends, the alpha test and the per-channel write mask, in exact 8-bit
// integer arithmetic so every machine produces the same bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vl::raster {

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255 + 255.
inline int div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline int clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A draw call's alpha as an 8-bit weight: above 1 draws as 1, at or below 0
// (or not a number) as 0.
inline int alpha8(double a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    // lround, without the library call: v - f is exact (f is v's whole
    // part, and v below 255), so halves go up as there.
    const double v = a * 255.0;
    const int f = static_cast<int>(v);
    return f + (v - f >= 0.5);
}

enum class Blend : std::uint8_t {
    Replace,  // blending off: the source replaces the destination
    Normal,   // straight-alpha source over
    Masked,   // src * dst.a + dst * (1 - dst.a), texels of zero alpha skipped
};

struct Pen {
    Blend blend = Blend::Normal;
    bool alpha_test = false;  // skip sources of zero alpha
    unsigned writes = 0xF;    // channels written: bit 0 red, 1 green, 2 blue, 3 alpha
};

// Writes the source (r, g, b, a), each 0..255, over the pixel at d.
//   Normal:  out = src * a + dst * (1 - a);   out.a = a + dst.a * (1 - a)
//   Masked:  out = src * dst.a + dst * (1 - dst.a), the same factors for alpha
//   Replace: out = src
// A source of zero alpha changes nothing under Normal, and Masked always
// tests alpha, so both skip it; Replace skips it only with the alpha test on.
// The flags come by value: the pixel stores could otherwise alias them and
// force a reload per pixel.
template <Blend M>
inline void put(std::uint8_t* d, int r, int g, int b, int a, unsigned writes, bool alpha_test) {
    int o0, o1, o2, o3;
    if constexpr (M == Blend::Replace) {
        if (alpha_test && a == 0) return;
        o0 = r, o1 = g, o2 = b, o3 = a;
    } else if constexpr (M == Blend::Normal) {
        if (a == 0) return;
        if (a == 255) {
            o0 = r, o1 = g, o2 = b, o3 = 255;
        } else {
            const int ia = 255 - a;
            o0 = div255(r * a + d[0] * ia);
            o1 = div255(g * a + d[1] * ia);
            o2 = div255(b * a + d[2] * ia);
            o3 = a + div255(d[3] * ia);
        }
    } else {
        if (a == 0) return;
        const int da = d[3], ia = 255 - da;
        o0 = div255(r * da + d[0] * ia);
        o1 = div255(g * da + d[1] * ia);
        o2 = div255(b * da + d[2] * ia);
        o3 = div255(a * da + da * ia);
    }
    if (writes == 0xF) {
        d[0] = static_cast<std::uint8_t>(o0);
        d[1] = static_cast<std::uint8_t>(o1);
        d[2] = static_cast<std::uint8_t>(o2);
        d[3] = static_cast<std::uint8_t>(o3);
        return;
    }
    if (writes & 1) d[0] = static_cast<std::uint8_t>(o0);
    if (writes & 2) d[1] = static_cast<std::uint8_t>(o1);
    if (writes & 4) d[2] = static_cast<std::uint8_t>(o2);
    if (writes & 8) d[3] = static_cast<std::uint8_t>(o3);
}

template <Blend M>
inline void put(std::uint8_t* d, int r, int g, int b, int a, const Pen& pen) {
    put<M>(d, r, g, b, a, pen.writes, pen.alpha_test);
}

// Calls f with the blend as a compile-time constant, so the pixel loops are
// compiled once per blend.
template <class F>
inline void with_blend(Blend b, F&& f) {
    switch (b) {
        case Blend::Replace: f(std::integral_constant<Blend, Blend::Replace>{}); break;
        case Blend::Normal: f(std::integral_constant<Blend, Blend::Normal>{}); break;
        case Blend::Masked: f(std::integral_constant<Blend, Blend::Masked>{}); break;
    }
}

}  // namespace vl::raster
