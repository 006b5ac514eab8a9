#pragma once

#include <optional>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui::TimelineZoom {

// Left and right padding of the timeline's content, together.
constexpr double contentAllowance = 28;

// The scale that shows the whole timeline of `duration` seconds in a viewport
// `viewportWidth` points wide, within the zoom bounds; none when the duration
// is not positive or the viewport is 40 points or less (not yet measured).
std::optional<double> fittedScale(double viewportWidth, double duration);

// Zooms the model's timeline so that its whole project fills a viewport
// `viewportWidth` points wide; nothing without scenes or before the viewport
// was measured.
void fit(editor::AppModel& model, double viewportWidth);

} // namespace norvo::ui::TimelineZoom
