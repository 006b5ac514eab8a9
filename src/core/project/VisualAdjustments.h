#pragma once

#include "core/values/Clamp.h"

namespace norvo {

// Colour adjustments of a scene; 0 in every field means no change. Each field
// keeps within its `limits`.
struct VisualAdjustments {
    double exposure = 0;
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double saturation = 0;
    double temperature = 0;
    double tint = 0;
    double sharpness = 0;
    double vignette = 0;

    // The limits of one of the nine fields.
    static Limits limits(double VisualAdjustments::*field);
    // Stores the fields and applies their limits.
    static VisualAdjustments make(const VisualAdjustments& fields);
    static constexpr VisualAdjustments neutral() { return {}; }

    // True when all nine fields are exactly 0 (not-a-number is not neutral).
    bool isNeutral() const;

    friend bool operator==(const VisualAdjustments&, const VisualAdjustments&) = default;
};

} // namespace norvo
