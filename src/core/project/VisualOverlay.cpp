/*
 * Builds overlays and fits their start and duration inside the timeline.
 */
#include "core/project/VisualOverlay.h"

#include "core/values/Clamp.h"

namespace norvo {

VisualOverlay VisualOverlay::make(Uuid id, Scene scene, double start, std::optional<double> duration) {
    VisualOverlay overlay;
    overlay.id = id;
    overlay.start = atLeast(start, 0);
    // The scene's duration is read here, before the scene is moved into the overlay.
    overlay.duration = atLeast(duration.value_or(scene.duration()), minimumDuration);
    overlay.scene = std::move(scene);
    return overlay;
}

double VisualOverlay::clampedStart(double value, double timelineDuration) {
    return clamped(value, 0, atLeast(timelineDuration - startMargin, 0));
}

void VisualOverlay::clampTiming(double timelineDuration) {
    start = clampedStart(start, timelineDuration);
    // This uses the start just clamped: on a 5 s timeline, a start of 4.95 becomes 4.9 and the
    // duration 0.1.
    duration = clamped(duration, minimumDuration, atLeast(timelineDuration - start, minimumDuration));
}

} // namespace norvo
