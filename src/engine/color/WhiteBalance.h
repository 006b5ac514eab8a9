#pragma once

#include <array>

namespace norvo::engine {

// A 3 × 3 matrix in row order.
using Matrix3 = std::array<double, 9>;

Matrix3 multiplied(const Matrix3& a, const Matrix3& b); // a · b

// CIE 1931 chromaticity of a white point given as a colour temperature in
// kelvin (on the black-body curve, kept within 1667…25000 K) and a tint
// offset across that curve: positive towards magenta, negative towards green,
// 3000 tint units per unit of the CIE 1960 uv plane.
struct Chromaticity {
    double x = 0, y = 0;
};
Chromaticity whitePoint(double temperature, double tint);

// The linear-sRGB matrix that re-renders a picture whose white is `neutral`
// as one whose white is `target` (Bradford chromatic adaptation). Equal white
// points give the identity.
Matrix3 whiteBalanceMatrix(double neutralTemperature, double neutralTint, double targetTemperature,
                           double targetTint);

} // namespace norvo::engine
