/*
 * Builds the 3 × 3 linear-sRGB matrix that re-renders one white point (temperature in kelvin plus
 * tint) as another. Each white point comes from a cubic fit of the black-body curve. The tint
 * moves it off the curve along the curve's normal in uv, and it is then turned into cone
 * responses. The matrix chains sRGB to XYZ, the cone transform, per-cone gains and the way back.
 */
#include "engine/color/WhiteBalance.h"

#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {

constexpr Matrix3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Linear sRGB (D65) to CIE XYZ and back.
constexpr Matrix3 rgbToXyz{0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                           0.0721750, 0.0193339, 0.1191920, 0.9503041};
constexpr Matrix3 xyzToRgb{3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                           0.0415560, 0.0556434,  -0.2040259, 1.0572252};
// Bradford cone response and its inverse.
constexpr Matrix3 bradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
constexpr Matrix3 bradfordInverse{0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603,
                                  0.0492912, -0.0085287, 0.0400428, 0.9684867};

// Tint units per unit of uv distance: tint 120 moves the white point 0.04 off the curve.
constexpr double tintUnitsPerUV = 3000;

// Black-body chromaticity (Kim et al. cubic fit, 1667…25000 K).
Chromaticity planckian(double t) {
    const double t2 = t * t, t3 = t2 * t;
    // The fit switches formula at 4000 K for x, and at 2222 K and 4000 K for y; whitePoint clamps
    // t to the fit's range first.
    const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                               : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x, x3 = x2 * x;
    double y;
    if (t <= 2222)
        y = -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683;
    else if (t <= 4000)
        y = -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    return {x, y};
}

struct UV {
    double u = 0, v = 0;
};
// CIE 1960 uv from xy; fromUV below is its inverse.
UV toUV(Chromaticity c) {
    const double d = -2 * c.x + 12 * c.y + 3;
    return {4 * c.x / d, 6 * c.y / d};
}
Chromaticity fromUV(UV p) {
    const double d = 2 * p.u - 8 * p.v + 4;
    return {3 * p.u / d, 2 * p.v / d};
}

std::array<double, 3> apply(const Matrix3& m, const std::array<double, 3>& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// The white as XYZ scaled to Y = 1, then taken into cone space; the gains depend only on these
// ratios.
std::array<double, 3> coneResponse(Chromaticity white) {
    return apply(bradford, {white.x / white.y, 1.0, (1 - white.x - white.y) / white.y});
}

} // namespace

// Row-major product: applying the result equals applying b first, then a.
Matrix3 multiplied(const Matrix3& a, const Matrix3& b) {
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    return r;
}

Chromaticity whitePoint(double temperature, double tint) {
    const double t = clamped(temperature, 1667, 25000);
    const UV onCurve = toUV(planckian(t));
    if (tint == 0) return fromUV(onCurve);
    // Unit normal of the curve in uv, turned so that it points below the
    // curve (away from green).
    const double step = 1;
    // Tangent by central difference over ±1 K, one-sided where t sits at an end of the range.
    const UV hotter = toUV(planckian(std::min(t + step, 25000.0)));
    const UV cooler = toUV(planckian(std::max(t - step, 1667.0)));
    const double du = hotter.u - cooler.u, dv = hotter.v - cooler.v;
    const double length = std::hypot(du, dv);
    double nu = -dv / length, nv = du / length;
    if (nv > 0) nu = -nu, nv = -nv;
    const double offset = tint / tintUnitsPerUV;
    return fromUV({onCurve.u + offset * nu, onCurve.v + offset * nv});
}

Matrix3 whiteBalanceMatrix(double neutralTemperature, double neutralTint, double targetTemperature,
                           double targetTint) {
    const auto from = coneResponse(whitePoint(neutralTemperature, neutralTint));
    const auto to = coneResponse(whitePoint(targetTemperature, targetTint));
    // Equal whites, such as both defaults with zero tint, give the exact identity rather than a
    // product only close to it.
    if (from == to) return identity;
    const Matrix3 gains{to[0] / from[0], 0, 0, 0, to[1] / from[1], 0, 0, 0, to[2] / from[2]};
    // Read right to left: RGB to XYZ, into cone space, per-cone gain, back to XYZ, then back to
    // RGB.
    const Matrix3 adaptation = multiplied(bradfordInverse, multiplied(gains, bradford));
    return multiplied(xyzToRgb, multiplied(adaptation, rgbToXyz));
}

} // namespace norvo::engine
