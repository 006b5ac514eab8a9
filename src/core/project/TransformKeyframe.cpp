/*
 * Builds a keyframe with progress held to 0…1, offsets to −1…1, and scale and opacity within their
 * limits; rotation passes unchanged.
 */
#include "core/project/TransformKeyframe.h"

#include "core/values/Clamp.h"

namespace norvo {

TransformKeyframe TransformKeyframe::make(const TransformKeyframe& f) {
    TransformKeyframe k = f;
    k.progress = clamped(f.progress, 0, 1);
    k.scale = scaleLimits.clamp(f.scale);
    k.x = clamped(f.x, -1, 1);
    k.y = clamped(f.y, -1, 1);
    k.opacity = opacityLimits.clamp(f.opacity);
    return k;
}

} // namespace norvo
