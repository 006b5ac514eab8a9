#include "media/composite/FrameBandCanvas.h"

#include "media/decode/MediaInput.h"
#include "media/write/Yuv420Conversion.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <new>
#include <stdexcept>

namespace norvo::media {

namespace {

// Pixels of room at the end of each row of the picture for the vectors
// libswscale writes past a row's end.
constexpr int rowSlack = 64;

// A scaler from BT.709 video-range 4:2:0 to full-range BGRA at one picture
// size, bilinear as the rest of the pipeline converts, reused while the size
// stays.
SwsContext* toPictureScaler(SwsPtr& owned, int width, int height) {
    SwsContext* previous = owned.release();
    SwsContext* scaler = sws_getCachedContext(previous, width, height, AV_PIX_FMT_YUV420P, width, height,
                                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    owned.reset(scaler);
    if (scaler == nullptr) throw MediaLoadError("the scaler refused the picture's size");
    sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_ITU709), 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    return scaler;
}

// The planes of `frame` from row `top` on.
Yuv420Planes bandPlanes(AVFrame& frame, int top) {
    Yuv420Planes band;
    for (int plane = 0; plane < 3; ++plane) {
        const int row = plane == 0 ? top : top / 2;
        band.data[plane] = frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane];
        band.strides[plane] = frame.linesize[plane];
    }
    return band;
}

} // namespace

QImage& FrameBandCanvas::open(AVFrame& frame, int top, int height) {
    if (frame.format != AV_PIX_FMT_YUV420P)
        throw std::invalid_argument("a band can only be lent from a planar 4:2:0 frame");
    if (top < 0 || height < 2 || top % 2 != 0 || height % 2 != 0 || top + height > frame.height)
        throw std::invalid_argument("the band lies outside the frame");
    if (picture_.width() != frame.width || picture_.height() != height) {
        // libswscale writes whole vectors, past the end of a row whose width
        // is not a multiple of theirs (and past the last row): the picture
        // lives in a frame with room for that on every row and below.
        picture_ = QImage();
        pictureFrame_ = makeFrame();
        pictureFrame_->format = AV_PIX_FMT_BGRA;
        pictureFrame_->width = (frame.width + rowSlack + 63) / 64 * 64;
        pictureFrame_->height = height + 2;
        if (av_frame_get_buffer(pictureFrame_.get(), 0) < 0) throw std::bad_alloc();
        picture_ = QImage(pictureFrame_->data[0], frame.width, height, pictureFrame_->linesize[0],
                          QImage::Format_ARGB32_Premultiplied);
    }
    SwsContext* toPicture = toPictureScaler(toPicture_, frame.width, height);

    const Yuv420Planes band = bandPlanes(frame, top);
    const std::uint8_t* const from[4] = {band.data[0], band.data[1], band.data[2]};
    const int fromStrides[4] = {band.strides[0], band.strides[1], band.strides[2]};
    std::uint8_t* to[4] = {pictureFrame_->data[0]};
    const int toStrides[4] = {static_cast<int>(picture_.bytesPerLine())};
    if (sws_scale(toPicture, from, fromStrides, 0, height, to, toStrides) != height)
        throw MediaLoadError("converting a band of a frame failed");
    frame_ = &frame;
    top_ = top;
    return picture_;
}

void FrameBandCanvas::writeBack() {
    if (frame_ == nullptr) throw std::logic_error("no band is open");
    const Yuv420Planes band = bandPlanes(*frame_, top_);
    frame_ = nullptr;
    convertBgraToYuv420(picture_.constBits(), picture_.bytesPerLine(), picture_.width(), picture_.height(),
                        band);
}

} // namespace norvo::media
