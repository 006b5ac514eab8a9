#pragma once

#include "engine/build/BuiltVideo.h"
#include "engine/color/VisualRenderer.h"

#include <QImage>

namespace norvo::engine {

// The export's per-frame effects pass. For the video scene on screen at
// `seconds` (during a transition the incoming one) it draws the blurred,
// dimmed background of a fitted scene around its foreground and then the
// scene's colour adjustments over the whole frame, in place. It leaves the
// frame untouched when no scene is on screen, the scene is a photo (its
// still movie already carries its look), or there is neither a blur region
// nor an adjustment. Reads the built video's scene looks and placements (one
// each per scene, in scene order) and its blur regions.
void applyVideoEffects(const BuiltVideo& built, double seconds, QImage& frame,
                       VisualRenderer::Context& context);

// Whether applyVideoEffects changes a frame of this size at `seconds`.
bool hasVideoEffects(const BuiltVideo& built, double seconds, int width, int height);

} // namespace norvo::engine
