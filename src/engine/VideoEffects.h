#pragma once

#include "core/FramblyProject.h"
#include "core/Scene.h"
#include "engine/BlurRegion.h"
#include "engine/VisualRenderer.h"

#include <QImage>

#include <vector>

namespace norvo::engine {

// The export's per-frame effects pass. For the video scene on screen at
// `seconds` (during a transition the incoming one) it draws the blurred,
// dimmed background of a fitted scene around its foreground and then the
// scene's colour adjustments over the whole frame, in place. It leaves the
// frame untouched when no scene is on screen, the scene is a photo (its
// still movie already carries its look), or there is neither a blur region
// nor an adjustment. `placements` has one entry per scene, in scene order.
void applyVideoEffects(const std::vector<Scene>& scenes, const std::vector<ScenePlacement>& placements,
                       const std::vector<BlurRegion>& blurRegions, double seconds, QImage& frame,
                       VisualRenderer::Context& context);

} // namespace norvo::engine
