#pragma once

#include "core/project/FramblyProject.h"
#include "media/composition/VideoComposition.h"

namespace norvo::engine {

// A render scale is usable when it is finite, above 0 and at most 1.
bool isValidRenderScale(double renderScale);

// The canvas of a build: the project's canvas times its export preset's
// dimension scale times the render scale, each side truncated, rounded down
// to an even number and at least 2.
media::PixelSize renderSize(CanvasPreset canvas, ExportPreset preset, double renderScale);
media::PixelSize renderSize(const FramblyProject& project, double renderScale);

} // namespace norvo::engine
