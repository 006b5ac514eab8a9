#include "ui/timeline/TimelinePaneSizing.h"

#include <algorithm>

namespace norvo::ui::TimelinePaneSizing {

namespace {
// The pane without any lane: transport bar, ruler, scene and music tracks,
// headers and padding.
constexpr double heightWithoutLanes = 333;
constexpr double smallestHeight = 340;
constexpr double largestHeight = 700;
} // namespace

double preferredHeight(int overlayLanes, int textLanes, int audioLanes) {
    const double overlays = std::max(overlayLanes, 1);
    const double texts = std::max(textLanes, 1);
    const double audio = std::max(audioLanes, 1);
    const double height =
        overlayLaneHeight * overlays + heightWithoutLanes + textLaneHeight * texts + audioLaneHeight * audio;
    return std::clamp(height, smallestHeight, largestHeight);
}

} // namespace norvo::ui::TimelinePaneSizing
