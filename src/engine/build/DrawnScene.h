#pragma once

#include "core/project/Scene.h"
#include "core/project/VisualOverlay.h"
#include "engine/build/RenderPlan.h"

namespace norvo::engine {

// The scene whose picture a layer draws: the scene as it is, or, when a movie
// made ahead plays instead of its media, a scene reading that movie whole at
// rate 1 that draws no more of what the movie has baked in. Its sound fields
// are the scene's own.
Scene drawnScene(const Scene& scene, const PlannedPicture& picture);

// The overlay as a layer draws it: its drawn scene, shown for its planned
// duration.
VisualOverlay drawnOverlay(const VisualOverlay& overlay, const PlannedOverlay& planned);

// Takes the scene's framing off: no scaling, offset, rotation, opacity,
// keyframes, crop or flips, filling the frame over the colour background.
void removeFraming(Scene& scene);

} // namespace norvo::engine
