/*
 * Maps a drop's x position onto the scene list by time, using only each scene's visible part. That
 * part runs from start plus overlap to the start plus overlap plus whatever of the duration
 * remains after the overlap, never below zero.
 */
#include "ui/timeline/TimelineDropLayout.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::TimelineDropLayout {

int insertionIndex(double x, double scale, const std::vector<ScenePlacement>& placements) {
    const int count = static_cast<int>(placements.size());
    // A NaN or non-positive scale fails this test and appends after every scene.
    if (!(scale > 0)) return count;
    if (placements.empty()) return 0;
    double time = x / scale;
    // A negative or NaN time becomes 0, so the drop lands before the first scene.
    if (std::isnan(time) || time < 0) time = 0;
    for (int index = 0; index < count; ++index) {
        const ScenePlacement& placement = placements[static_cast<std::size_t>(index)];
        const double visibleStart = placement.start + placement.overlap;
        const double middle = visibleStart + std::max(placement.duration - placement.overlap, 0.0) / 2;
        // For example, a visible part from 2 s to 6 s has its middle at 4 s: a drop at 3.9 s
        // inserts before that scene, while one at 4 s moves on to the next.
        if (time < middle) return index;
    }
    return count;
}

std::optional<Uuid> sceneAt(double x, double scale, const std::vector<ScenePlacement>& placements) {
    if (!(scale > 0)) return std::nullopt;
    // A NaN x survives std::max, and every comparison below then fails, so it matches no scene.
    const double time = std::max(x / scale, 0.0);
    for (const ScenePlacement& placement : placements) {
        const double visibleStart = placement.start + placement.overlap;
        const double visibleEnd = visibleStart + std::max(placement.duration - placement.overlap, 0.0);
        if (visibleStart <= time && time <= visibleEnd) return placement.id;
    }
    return std::nullopt;
}

} // namespace norvo::ui::TimelineDropLayout
