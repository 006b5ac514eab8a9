#pragma once

#include "core/VisualOverlay.h"

namespace norvo::ui {

// Where an overlay may lie once the inspector has written its start or
// duration, on a timeline whose scenes end at `timelineDuration`: it starts
// from 0 up to 0.1 s before that end, and lasts at least 0.1 s and at most up
// to that end (unless the end is nearer than 0.1 s). A start that is not a
// number becomes 0, a duration that is not a number 0.1 s.
void clampOverlayTiming(VisualOverlay& overlay, double timelineDuration);

} // namespace norvo::ui
