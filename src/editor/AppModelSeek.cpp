#include "editor/AppModel.h"

#include "core/Timeline.h"

#include <algorithm>
#include <cmath>

namespace norvo::editor {

void AppModel::seek(double time, std::optional<double> snapTolerance, bool updateSceneSelection) {
    double target = std::isnan(time) ? 0 : std::max(time, 0.0);
    target = std::min(target, Timeline::duration(project_));
    if (snapTolerance) target = snappedTime(target, *snapTolerance);
    setPlayhead(target);
    if (updateSceneSelection) syncSceneSelectionToPlayhead();
    player_->seek(media::MediaTime::seconds(target), media::MediaTime::zero(), media::MediaTime::zero(), {});
}

// With snapping on, the nearest timeline boundary or beat marker within the
// tolerance; of equally near ones the first, so a boundary wins over a beat.
double AppModel::snappedTime(double time, double tolerance) const {
    if (!snappingEnabled_) return time;
    std::vector<double> candidates = Timeline::boundaries(project_);
    candidates.insert(candidates.end(), project_.beatMarkers.begin(), project_.beatMarkers.end());
    return Timeline::snap(time, candidates, tolerance);
}

} // namespace norvo::editor
