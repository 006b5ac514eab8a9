/*
 * Builds colour adjustments with every field clamped to its range, and tells whether they equal
 * the all-zero neutral value.
 */
#include "core/VisualAdjustments.h"

#include "core/Clamp.h"

namespace norvo {

VisualAdjustments VisualAdjustments::make(const VisualAdjustments& f) {
    // Temperature and tint are held to −1…1 as well, a range their field comments leave out.
    return {
        .exposure = clamped(f.exposure, -2, 2),
        .contrast = clamped(f.contrast, -1, 1),
        .highlights = clamped(f.highlights, -1, 1),
        .shadows = clamped(f.shadows, -1, 1),
        .saturation = clamped(f.saturation, -1, 1),
        .temperature = clamped(f.temperature, -1, 1),
        .tint = clamped(f.tint, -1, 1),
        .sharpness = clamped(f.sharpness, 0, 1),
        .vignette = clamped(f.vignette, 0, 1),
    };
}

bool VisualAdjustments::isNeutral() const {
    return *this == neutral();
}

} // namespace norvo
