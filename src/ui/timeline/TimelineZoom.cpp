/*
 * Works out the zoom that fits a whole duration into a viewport, and `fit` writes it into the
 * model's timeline scale.
 */
#include "ui/timeline/TimelineZoom.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::TimelineZoom {

namespace {
// Narrower viewports have not been laid out yet.
constexpr double smallestFittedViewport = 40;
} // namespace

std::optional<double> fittedScale(double viewportWidth, double duration) {
    // The negated comparisons also turn away NaN inputs.
    if (!(duration > 0) || !(viewportWidth > smallestFittedViewport)) return std::nullopt;
    // For example, 428 points and 10 seconds give (428 − 28) / 10 = 40 points per second, before
    // clamping.
    const double scale = (viewportWidth - contentAllowance) / duration;
    if (std::isnan(scale)) return std::nullopt; // both infinite
    return std::clamp(scale, editor::Playback::minimumTimelineScale, editor::Playback::maximumTimelineScale);
}

void fit(editor::AppModel& model, double viewportWidth) {
    const std::optional<double> scale =
        fittedScale(viewportWidth, Timeline::duration(model.document().project()));
    // Without a fitted scale, the current zoom stays as it is.
    if (scale) model.playback().timelineScale.set(*scale);
}

} // namespace norvo::ui::TimelineZoom
