/*
 * Computes the pixel size of a build's canvas from the canvas preset, the export preset's
 * dimension scale and a render scale, and checks whether a render scale is usable.
 */
#include "engine/build/RenderSize.h"

#include <cmath>

namespace norvo::engine {

namespace {

int evenRenderSide(int base, int presetScale, double renderScale) {
    // With base 1080, preset scale 1 and render scale 0.333, 359.64 truncates to 359 and is
    // returned as 358. Any product below 2 returns 2.
    const double scaled = std::trunc(static_cast<double>(base) * presetScale * renderScale);
    if (scaled < 2) return 2;
    const int side = static_cast<int>(scaled);
    return side - side % 2;
}

} // namespace

bool isValidRenderScale(double renderScale) {
    return std::isfinite(renderScale) && renderScale > 0 && renderScale <= 1;
}

media::PixelSize renderSize(CanvasPreset canvas, ExportPreset preset, double renderScale) {
    const int presetScale = dimensionScale(preset);
    return {evenRenderSide(width(canvas), presetScale, renderScale),
            evenRenderSide(height(canvas), presetScale, renderScale)};
}

media::PixelSize renderSize(const FramblyProject& project, double renderScale) {
    return renderSize(project.canvas, project.exportPreset, renderScale);
}

} // namespace norvo::engine
