#pragma once

#include <array>
#include <cmath>

namespace norvo::engine {

// The sRGB transfer curve between encoded values and linear light, both 0…1
// (values above 1 follow the same curve).
inline double srgbToLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
inline double linearToSrgb(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Linear light of every 8-bit encoded value.
const std::array<float, 256>& linearFromByte();

// Relative luminance weights of linear sRGB (BT.709 primaries).
inline constexpr float lumaRed = 0.2126f;
inline constexpr float lumaGreen = 0.7152f;
inline constexpr float lumaBlue = 0.0722f;

} // namespace norvo::engine
