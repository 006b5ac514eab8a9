#pragma once

#include "media/composition/AffineTransform.h"
#include "media/composition/Schedule.h"

#include <cstdint>
#include <limits>

namespace norvo::media {

// A crop rectangle in the source's natural pixel coordinates, from its top-left.
struct CropRectangle {
    double x = 0, y = 0, width = 0, height = 0;

    // The default crop: everything the source has, whatever its size.
    static constexpr CropRectangle wholeSource() {
        return {0, 0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }

    bool isWholeSource() const { return *this == wholeSource(); }

    friend bool operator==(const CropRectangle&, const CropRectangle&) = default;
};

inline CropRectangle interpolate(const CropRectangle& from, const CropRectangle& to, double fraction) {
    const auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
    return {mix(from.x, to.x), mix(from.y, to.y), mix(from.width, to.width), mix(from.height, to.height)};
}

// How one composition video track is drawn over time: its transform into the
// canvas, its opacity (0 hidden, 1 opaque), the part of the source shown and
// the part of the canvas it may cover (in canvas pixels; the whole-source
// rectangle leaves the whole canvas). Before their first command the
// schedules give the identity, opacity 1, the whole source and no clip.
struct LayerInstruction {
    std::int32_t trackID = 0;
    Schedule<AffineTransform> transform{AffineTransform::identity()};
    Schedule<float> opacity{1.0f};
    Schedule<CropRectangle> crop{CropRectangle::wholeSource()};
    Schedule<CropRectangle> canvasClip{CropRectangle::wholeSource()};

    static LayerInstruction forTrack(std::int32_t trackID) { return LayerInstruction{.trackID = trackID}; }

    friend bool operator==(const LayerInstruction&, const LayerInstruction&) = default;
};

} // namespace norvo::media
