#pragma once

#include "media/composition/AffineTransform.h"
#include "media/composition/LayerInstruction.h"
#include "media/composition/VideoComposition.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <optional>

namespace norvo::media {

// How a decoded 4:2:0 picture is turned before it is scaled, so that a layer
// drawn turned by quarter turns or mirrored (a phone clip's display matrix, a
// flipped scene) is a plain scale of the turned picture: rows and columns
// swapped first when `transposed`, then mirrored left to right and top to
// bottom as asked.
struct PlainOrientation {
    bool transposed = false;
    bool mirroredAcross = false;
    bool mirroredDown = false;

    bool isIdentity() const { return !transposed && !mirroredAcross && !mirroredDown; }
    friend bool operator==(const PlainOrientation&, const PlainOrientation&) = default;
};

// A layer's transform and crop over the turned picture.
struct OrientedDraw {
    PlainOrientation orientation;
    AffineTransform transform;
    CropRectangle crop;
    PixelSize size; // of the turned picture
};

// What drawing a picture of `size` with `transform` and `crop` amounts to on
// the picture turned so that the transform only scales and moves it; none
// when the transform turns by other than quarter turns, shears or scales by
// zero.
std::optional<OrientedDraw> orientedDraw(const AffineTransform& transform, const CropRectangle& crop,
                                         PixelSize size);

// Writes the planes of `source` (8-bit planar 4:2:0) turned as `orientation`
// says into `target`, which is given buffers of the turned size when it has
// none of that size (or has them shared); the chroma planes are turned as
// the luma plane is. Throws std::invalid_argument for another format.
void orientPlainFrame(const AVFrame& source, PlainOrientation orientation, FramePtr& target);

} // namespace norvo::media
