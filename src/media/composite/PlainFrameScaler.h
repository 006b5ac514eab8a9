#pragma once

#include "media/composite/PlainScale.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/write/MovieFrameConverter.h"

#include <cstdint>
#include <optional>

namespace norvo::media {

// An 8-bit planar 4:2:0 frame of `size` with buffers of its own. Throws
// std::bad_alloc.
FramePtr makePlainFrame(PixelSize size);

// Draws a frame made of one 4:2:0 source straight into a 4:2:0 frame: the
// source's planes, cropped by offsets, scaled (bilinear, as the pictures are
// converted) into the placed rectangle (or aside, and the window that shows
// copied there), and the rest filled with the background colour as the movie
// writer converts it. Keeps its scaler and the
// background's value from one frame to the next; one frame at a time.
class PlainFrameScaler {
public:
    // `source` and `target` are 8-bit planar 4:2:0 frames; `target` must be
    // writable. `background` is a premultiplied BGRA pixel (0xAARRGGBB).
    // Throws MediaLoadError when libswscale refuses the sizes.
    void draw(const AVFrame& source, const PlainScale& placement, std::uint32_t background, AVFrame& target);

    // The picture alone, in its rectangle of `target`; the rest of `target`
    // is left as it was, but for what the scaler may write past the ends of
    // the picture's rows.
    void drawPicture(const AVFrame& source, const PlainScale& placement, AVFrame& target);

private:
    void scale(const AVFrame& source, const PlainScale& placement, AVFrame& target, int x, int y);
    AVFrame& scratchOf(int width, int height);
    void fillAround(const PlainScale& placement, AVFrame& target) const;

    SwsContext* scaler_ = nullptr; // owned by `ownedScaler_`, reused while the sizes stay
    SwsPtr ownedScaler_;
    FramePtr scratch_; // the scaled picture, when only a window of it shows
    std::optional<std::uint32_t> background_;
    MovieFrameConverter::YuvSample backgroundValue_;
};

} // namespace norvo::media
