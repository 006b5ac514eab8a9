#pragma once

namespace norvo::ui::TimelinePaneSizing {

// Height of one lane in the overlay, text and audio tracks.
constexpr double overlayLaneHeight = 42;
constexpr double textLaneHeight = 42;
constexpr double audioLaneHeight = 38;

// The height the timeline pane asks for to show every lane: the transport
// bar, ruler, scene and music tracks plus each lane, within 340 to 700
// points. A count below 1 counts as 1.
double preferredHeight(int overlayLanes, int textLanes, int audioLanes);

} // namespace norvo::ui::TimelinePaneSizing
