#pragma once

#include "core/project/FramblyProject.h"

#include <cstdint>

namespace norvo {

// A picture's size in pixels.
struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The exported movie's size: the canvas scaled by the export preset.
PixelSize exportSize(const FramblyProject& project);

// Bytes of the exported movie, from its bit rates and the project's length,
// truncated toward zero: 0 when the length is not a number or negative, and
// the largest 64-bit value when the estimate runs past it.
std::int64_t estimatedExportBytes(const FramblyProject& project);

} // namespace norvo
