#pragma once

namespace norvo {

// Colour adjustments of a scene; 0 in every field means no change.
struct VisualAdjustments {
    double exposure = 0;   // −2…2
    double contrast = 0;   // −1…1
    double highlights = 0; // −1…1
    double shadows = 0;    // −1…1
    double saturation = 0; // −1…1
    double temperature = 0;
    double tint = 0;
    double sharpness = 0; // 0…1
    double vignette = 0;  // 0…1

    // Stores the fields and applies the limits above.
    static VisualAdjustments make(const VisualAdjustments& fields);
    static constexpr VisualAdjustments neutral() { return {}; }

    // True when all nine fields are exactly 0 (not-a-number is not neutral).
    bool isNeutral() const;

    friend bool operator==(const VisualAdjustments&, const VisualAdjustments&) = default;
};

} // namespace norvo
