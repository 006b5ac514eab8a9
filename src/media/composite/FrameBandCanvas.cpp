#include "media/composite/FrameBandCanvas.h"

#include "media/decode/MediaInput.h"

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

// A scaler between one picture size in two formats, reused while the size
// stays; `fromYuv` picks BT.709 video range → full-range RGB, otherwise the
// way back, both bilinear as the rest of the pipeline converts.
SwsContext* bandScaler(SwsPtr& owned, int width, int height, bool fromYuv) {
    const AVPixelFormat yuv = AV_PIX_FMT_YUV420P;
    const AVPixelFormat bgra = AV_PIX_FMT_BGRA;
    SwsContext* previous = owned.release();
    SwsContext* scaler = sws_getCachedContext(previous, width, height, fromYuv ? yuv : bgra, width, height,
                                              fromYuv ? bgra : yuv, SWS_BILINEAR, nullptr, nullptr, nullptr);
    owned.reset(scaler);
    if (scaler == nullptr) throw MediaLoadError("the scaler refused the picture's size");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
    if (fromYuv)
        sws_setColorspaceDetails(scaler, bt709, 0, rgb, 1, 0, 1 << 16, 1 << 16);
    else
        sws_setColorspaceDetails(scaler, rgb, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

// The planes of `frame` from row `top` on.
void bandPlanes(AVFrame& frame, int top, std::uint8_t* planes[4], int strides[4]) {
    for (int plane = 0; plane < 3; ++plane) {
        const int row = plane == 0 ? top : top / 2;
        planes[plane] = frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane];
        strides[plane] = frame.linesize[plane];
    }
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
    SwsContext* toPicture = bandScaler(toPicture_, frame.width, height, true);
    bandScaler(toFrame_, frame.width, height, false);

    std::uint8_t* from[4] = {};
    int fromStrides[4] = {};
    bandPlanes(frame, top, from, fromStrides);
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
    const std::uint8_t* from[4] = {pictureFrame_->data[0]};
    const int fromStrides[4] = {static_cast<int>(picture_.bytesPerLine())};
    std::uint8_t* to[4] = {};
    int toStrides[4] = {};
    bandPlanes(*frame_, top_, to, toStrides);
    const int height = picture_.height();
    frame_ = nullptr;
    if (sws_scale(toFrame_.get(), from, fromStrides, 0, height, to, toStrides) != height)
        throw MediaLoadError("converting a band back into its frame failed");
}

} // namespace norvo::media
