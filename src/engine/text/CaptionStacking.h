#pragma once

#include "core/project/TextOverlay.h"

#include <QRectF>

#include <vector>

namespace norvo::engine {

// A text block on screen at one moment and the area its box covers at rest
// (turned with the block), in canvas points.
struct ShownTextBlock {
    const TextOverlay* block = nullptr;
    QRectF area;
};

// Canvas points left between two stacked captions.
inline constexpr double captionStackGap = 10;

// How far each shown block is moved down (negative: up) so that captions on
// screen together never cover each other: as subtitle players stack them,
// the later caption keeps its place and each earlier one that would cover a
// later one goes above it, `captionStackGap` apart. A stack that rises past
// the canvas's top comes down as a whole until its top is on the canvas.
// Titles, and captions whose boxes do not meet, stay where they are (0).
std::vector<double> captionStackShifts(const std::vector<ShownTextBlock>& shown);

} // namespace norvo::engine
