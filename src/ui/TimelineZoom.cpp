#include "ui/TimelineZoom.h"

#include "editor/model/Playback.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::TimelineZoom {

namespace {
// Narrower viewports have not been laid out yet.
constexpr double smallestFittedViewport = 40;
} // namespace

std::optional<double> fittedScale(double viewportWidth, double duration) {
    if (!(duration > 0) || !(viewportWidth > smallestFittedViewport)) return std::nullopt;
    const double scale = (viewportWidth - contentAllowance) / duration;
    if (std::isnan(scale)) return std::nullopt; // both infinite
    return std::clamp(scale, editor::Playback::minimumTimelineScale, editor::Playback::maximumTimelineScale);
}

} // namespace norvo::ui::TimelineZoom
