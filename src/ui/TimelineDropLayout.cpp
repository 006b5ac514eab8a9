/*
 * Maps a drop's x position to the scene index it lands before, by comparing its time with each
 * scene's visible midpoint.
 */
#include "ui/TimelineDropLayout.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::TimelineDropLayout {

int insertionIndex(double x, double scale, const std::vector<ScenePlacement>& placements) {
    const int count = static_cast<int>(placements.size());
    // A zero, negative or NaN scale appends after every scene.
    if (!(scale > 0)) return count;
    if (placements.empty()) return 0;
    double time = x / scale;
    if (std::isnan(time) || time < 0) time = 0;
    for (int index = 0; index < count; ++index) {
        const ScenePlacement& placement = placements[static_cast<std::size_t>(index)];
        const double visibleStart = placement.start + placement.overlap;
        // For example, start 4, overlap 1 and duration 5 give a visible start of 5 and a middle of
        // 7.
        const double middle = visibleStart + std::max(placement.duration - placement.overlap, 0.0) / 2;
        if (time < middle) return index;
    }
    return count;
}

} // namespace norvo::ui::TimelineDropLayout
