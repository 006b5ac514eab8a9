#pragma once

#include "core/values/Clamp.h"
#include "core/values/Uuid.h"

namespace norvo {

// One keyframe of a scene's transform, at a progress through the scene.
struct TransformKeyframe {
    // How far a picture may be zoomed out or in.
    static constexpr Limits scaleLimits{0.25, 4};
    static constexpr Limits opacityLimits{0, 1};
    // The turn a keyframe is given by hand, on top of the scene's rotation.
    static constexpr Limits editedRotationLimits{-180, 180};

    Uuid id = Uuid::random();
    double progress = 0; // 0 = the scene's first frame, 1 = its end
    double scale = 1;    // 0.25…4
    double x = 0;        // offset from the canvas centre, −1…1
    double y = 0;        // −1…1, negative upwards
    double rotation = 0; // degrees, not limited; editedRotationLimits by hand
    double opacity = 1;  // opacityLimits

    // Stores the fields and applies the limits above.
    static TransformKeyframe make(const TransformKeyframe& fields);

    friend bool operator==(const TransformKeyframe&, const TransformKeyframe&) = default;
};

// A scene's interpolated transform at one moment; never stored.
struct VisualTransform {
    double scale = 1;
    double x = 0;
    double y = 0;
    double rotation = 0;
    double opacity = 1;

    friend bool operator==(const VisualTransform&, const VisualTransform&) = default;
};

} // namespace norvo
