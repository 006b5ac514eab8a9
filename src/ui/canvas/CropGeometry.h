#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"

#include <QSizeF>

#include <array>
#include <optional>

namespace norvo::ui {

// The four handles of the crop editor, in the order they are made.
enum class CropCorner { topLeft, topRight, bottomLeft, bottomRight };

inline constexpr std::array<CropCorner, 4> cropCorners{CropCorner::topLeft, CropCorner::topRight,
                                                       CropCorner::bottomLeft, CropCorner::bottomRight};

// A crop rectangle in fractions of the picture, from its top-left, y down.
struct CropRect {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    static CropRect of(const Scene& scene);
    // Writes the rectangle into `scene`'s crop and leaves its preset alone.
    void writeTo(Scene& scene) const;

    friend bool operator==(const CropRect&, const CropRect&) = default;
};

// No edge comes closer than this to the opposite one while resizing.
inline constexpr double minimumCropSpan = Scene::editedCropSpanLimits.lower;

// `origin` moved by (dx, dy) fractions of the picture, its size kept and its
// edges kept inside the picture.
CropRect movedCrop(const CropRect& origin, double dx, double dy);

// `origin` with `corner`'s two edges moved by (dx, dy) fractions: each stays
// inside the picture and at least `minimumCropSpan` from the opposite edge,
// which does not move.
CropRect resizedCrop(const CropRect& origin, CropCorner corner, double dx, double dy);

// `scene` with `preset` applied: the preset is recorded; "Original" restores
// the whole picture, "Free" keeps the rectangle, and a ratio crops to the
// largest centred rectangle of that ratio in a picture whose width ÷ height
// is `picture` (as turned by the scene). Without a picture only the preset
// changes.
void applyCropPreset(Scene& scene, CropPreset preset, std::optional<double> picture);

} // namespace norvo::ui
