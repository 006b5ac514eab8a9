/*
 * Crop geometry for the crop editor, in fractions of the picture. CropRect copies a scene's four
 * crop fields in and out. movedCrop and resizedCrop each build a new rectangle from the one held
 * when a drag began plus the drag's whole translation. applyCropPreset records a preset and, for a
 * ratio, has the scene centre a crop of that ratio.
 */
#include "ui/canvas/CropGeometry.h"

#include <algorithm>

namespace norvo::ui {

CropRect CropRect::of(const Scene& scene) {
    return {scene.cropX, scene.cropY, scene.cropWidth, scene.cropHeight};
}

void CropRect::writeTo(Scene& scene) const {
    scene.cropX = x;
    scene.cropY = y;
    scene.cropWidth = width;
    scene.cropHeight = height;
}

CropRect movedCrop(const CropRect& origin, double dx, double dy) {
    CropRect moved = origin;
    // Clamping x to 0 … 1 − width keeps the size. For example, width 0.4 at x 0.5 moved by dx 0.3
    // gives min(0.8, 0.6) = 0.6, so the right edge stops at 1.
    moved.x = std::min(std::max(origin.x + dx, 0.0), 1 - origin.width);
    moved.y = std::min(std::max(origin.y + dy, 0.0), 1 - origin.height);
    return moved;
}

CropRect resizedCrop(const CropRect& origin, CropCorner corner, double dx, double dy) {
    double left = origin.x;
    double top = origin.y;
    double right = origin.x + origin.width;
    double bottom = origin.y + origin.height;
    const bool movesLeft = corner == CropCorner::topLeft || corner == CropCorner::bottomLeft;
    const bool movesTop = corner == CropCorner::topLeft || corner == CropCorner::topRight;
    // Only the dragged corner's two edges move. Each moving edge is clamped to the picture and
    // kept minimumCropSpan from the fixed opposite edge, so the rectangle never inverts.
    if (movesLeft)
        left = std::min(std::max(origin.x + dx, 0.0), right - minimumCropSpan);
    else
        right = std::max(std::min(right + dx, 1.0), left + minimumCropSpan);
    if (movesTop)
        top = std::min(std::max(origin.y + dy, 0.0), bottom - minimumCropSpan);
    else
        bottom = std::max(std::min(bottom + dy, 1.0), top + minimumCropSpan);
    return {left, top, right - left, bottom - top};
}

void applyCropPreset(Scene& scene, CropPreset preset, std::optional<double> picture) {
    scene.cropPreset = preset;
    if (preset == CropPreset::original) {
        CropRect{}.writeTo(scene);
        return;
    }
    const std::optional<double> ratio = aspectRatio(preset);
    // "Free" has no ratio and keeps the rectangle. A missing, zero, negative or NaN proportion
    // also leaves only the preset recorded, because !(p > 0) is true for NaN.
    if (!ratio || !picture || !(*picture > 0)) return;
    scene.cropCentred(*picture, *ratio);
}

} // namespace norvo::ui
