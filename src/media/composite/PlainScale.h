#pragma once

#include "media/composition/AffineTransform.h"
#include "media/composition/LayerInstruction.h"
#include "media/composition/VideoComposition.h"

#include <optional>

namespace norvo::media {

// How a 4:2:0 source drawn at a scale and an offset only is made of whole
// pixels: a part of the source is scaled to a picture, and a window of that
// picture lands on the frame. The source part, the window and its place in
// the frame start on even pixels, so that the chroma planes are cropped and
// placed by whole samples too. The picture is the window itself unless the
// frame clips it (or the crop starts on an odd pixel): then the source part
// reaches a little past what shows, so that no edge moves by more than about
// a frame pixel however much the source is magnified.
struct PlainScale {
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;
    int windowX = 0;
    int windowY = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Whether the whole scaled picture shows: it can be scaled in place.
    bool showsWholePicture() const {
        return windowX == 0 && windowY == 0 && width == scaledWidth && height == scaledHeight;
    }

    friend bool operator==(const PlainScale&, const PlainScale&) = default;
};

// The chroma samples of 4:2:0 that cover `luma` samples (or the chroma row
// or column holding luma position `luma`, for even positions).
constexpr int chromaLength(int luma) {
    return (luma + 1) / 2;
}

// The whole-pixel placement of a `source`-sized picture, cropped to `crop`
// (source pixels, clamped to the picture) and drawn with `transform` onto a
// `frame`-sized canvas, clipped to it. None when the transform turns, shears
// or flips, or when nothing would be drawn.
std::optional<PlainScale> plainScale(const AffineTransform& transform, const CropRectangle& crop,
                                     PixelSize source, PixelSize frame);

} // namespace norvo::media
