#pragma once

#include <cmath>

namespace norvo {

// The one clamping rule of the project model: below the lower limit becomes the
// lower limit, above the upper limit the upper limit, and not-a-number becomes
// the lower limit.
inline double clamped(double value, double lower, double upper) {
    if (std::isnan(value) || value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

// The bounds of one limited field, with its clamp.
struct Limits {
    double lower;
    double upper;

    double clamp(double value) const { return clamped(value, lower, upper); }
};

// Raises a value to at least `lower`; not-a-number becomes `lower`.
inline double atLeast(double value, double lower) {
    if (std::isnan(value) || value < lower) return lower;
    return value;
}

} // namespace norvo
