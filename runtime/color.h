// RGB colours, compared exactly, and colours made from hue, saturation and
// value on 0..255 scales.
#pragma once

#include <cstdint>

namespace vl {

struct Rgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};

namespace colors {
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb orange{255, 160, 64};
inline constexpr Rgb cyan{0, 255, 255};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb magenta{255, 0, 255};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb purple{128, 0, 128};
inline constexpr Rgb afterimage{110, 17, 171};
}  // namespace colors

// Hue, saturation and value each on 0..255; hue 0..255 spans the whole
// colour circle (255 is back at red).
Rgb make_color_hsv(double hue, double sat, double val);

}  // namespace vl
