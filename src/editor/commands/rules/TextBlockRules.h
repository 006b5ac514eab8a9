#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"

#include <cstddef>
#include <optional>

namespace norvo::editor {

// Keeps a text block's box on a canvas of that preset: its width within 0.2
// to 1 of the canvas, then its place within the limits the text renderer
// measures for the rotated box (a box too large for the canvas is centred on
// that axis). A place that is not a number goes to the lower limit.
void fitOnCanvas(TextOverlay& block, CanvasPreset canvas);

} // namespace norvo::editor
