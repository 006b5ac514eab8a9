/*
 * Clamps the start first, then the duration against the start just clamped. For example, on a 10 s
 * timeline a start of 12 becomes 10 − shortest, and any duration then shrinks to shortest. A NaN
 * start becomes 0 and a NaN duration becomes shortest.
 */
#include "ui/OverlayClamps.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui {

void clampOverlayTiming(VisualOverlay& overlay, double timelineDuration) {
    constexpr double shortest = VisualOverlay::minimumDuration;
    overlay.start = std::isnan(overlay.start)
                        ? 0
                        : std::min(std::max(overlay.start, 0.0), std::max(timelineDuration - shortest, 0.0));
    overlay.duration = std::isnan(overlay.duration)
                           ? shortest
                           : std::min(std::max(overlay.duration, shortest),
                                      std::max(timelineDuration - overlay.start, shortest));
}

} // namespace norvo::ui
