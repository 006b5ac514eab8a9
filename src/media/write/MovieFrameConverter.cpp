#include "media/write/MovieFrameConverter.h"

#include "media/write/MovieWriterError.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace norvo::media {

namespace {

// Multipliers that undo premultiplication: straight = premultiplied × 255 / a,
// as a 16.16 fixed-point factor per alpha value.
constexpr std::array<std::uint32_t, 256> makeUnpremultiplyTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t a = 1; a < 256; ++a)
        table[a] = ((255u << 16) + a / 2) / a;
    return table;
}
constexpr auto unpremultiplyTable = makeUnpremultiplyTable();

// Keeps the picture's memory alive only as long as the image does: the
// buffer never frees what it points to.
void keepData(void*, std::uint8_t*) {}

// Premultiplied BGRA at full range into BT.709 video-range 4:2:0, as every
// H.264 frame is converted.
SwsPtr bgraToYuvScaler(int width, int height, int threadCount) {
    SwsPtr scaler(sws_alloc_context());
    if (!scaler) throw std::bad_alloc();
    av_opt_set_int(scaler.get(), "srcw", width, 0);
    av_opt_set_int(scaler.get(), "srch", height, 0);
    av_opt_set_int(scaler.get(), "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler.get(), "dstw", width, 0);
    av_opt_set_int(scaler.get(), "dsth", height, 0);
    av_opt_set_int(scaler.get(), "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(scaler.get(), "threads", threadCount, 0);
    if (sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        throw MovieWriterError(MovieWriterError::Kind::inputRejected,
                               "The pixel converter refused the frame size.");
    // Full-range RGB in, BT.709 video-range YUV out.
    const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler.get(), rgb, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

} // namespace

MovieFrameConverter::YuvSample MovieFrameConverter::yuvOf(std::uint32_t premultipliedPixel) {
    // A block as wide as the vectorised paths take, so that its middle comes
    // out as a whole frame's would.
    constexpr int width = 64;
    constexpr int height = 16;
    QImage block(width, height, QImage::Format_ARGB32_Premultiplied);
    if (block.isNull()) throw std::bad_alloc();
    block.fill(premultipliedPixel);
    MovieFrameConverter converter;
    converter.configure(width, height, AV_PIX_FMT_YUV420P, 1);
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
    converter.convert(block, *frame);
    const auto at = [&](int plane, int x, int y) {
        return frame->data[plane][static_cast<std::ptrdiff_t>(y) * frame->linesize[plane] + x];
    };
    return {at(0, width / 2, height / 2), at(1, width / 4, height / 4), at(2, width / 4, height / 4)};
}

void MovieFrameConverter::configure(int width, int height, int target, int threadCount) {
    width_ = width;
    height_ = height;
    target_ = target;
    scaler_.reset();
    if (target == AV_PIX_FMT_ARGB) return;
    if (target != AV_PIX_FMT_YUV420P) throw std::invalid_argument("Unsupported encoder pixel format.");

    scaler_ = bgraToYuvScaler(width, height, threadCount);
    source_ = makeFrame();
}

void MovieFrameConverter::convert(const QImage& image, AVFrame& target) {
    if (image.width() != width_ || image.height() != height_ ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        throw std::invalid_argument("A frame does not match the movie's size or pixel format.");
    // An encoder may still hold the frame's buffers from its last use.
    if (av_frame_make_writable(&target) < 0) throw std::bad_alloc();
    if (target_ == AV_PIX_FMT_ARGB)
        unpremultiplyToArgb(image, target);
    else
        convertToYuv(image, target);
}

void MovieFrameConverter::convertToYuv(const QImage& image, AVFrame& target) {
    // The scaler takes reference-counted frames; wrap the image's memory
    // without copying it.
    av_frame_unref(source_.get());
    source_->format = AV_PIX_FMT_BGRA;
    source_->width = width_;
    source_->height = height_;
    source_->linesize[0] = static_cast<int>(image.bytesPerLine());
    source_->data[0] = const_cast<std::uint8_t*>(image.constBits());
    source_->buf[0] = av_buffer_create(source_->data[0], static_cast<std::size_t>(image.sizeInBytes()),
                                       keepData, nullptr, AV_BUFFER_FLAG_READONLY);
    if (source_->buf[0] == nullptr) throw std::bad_alloc();
    const int result = sws_scale_frame(scaler_.get(), &target, source_.get());
    av_frame_unref(source_.get());
    if (result < 0)
        throw MovieWriterError(MovieWriterError::Kind::writing,
                               "Converting a frame failed: " + ffmpegErrorText(result));
}

void MovieFrameConverter::unpremultiplyToArgb(const QImage& image, AVFrame& target) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = image.constScanLine(y); // B, G, R, A premultiplied
        std::uint8_t* out =
            target.data[0] + static_cast<std::ptrdiff_t>(y) * target.linesize[0]; // A, R, G, B
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            const std::uint32_t alpha = in[3];
            const std::uint32_t factor = unpremultiplyTable[alpha];
            const auto straight = [factor](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(255, (c * factor + (1u << 15)) >> 16));
            };
            out[0] = static_cast<std::uint8_t>(alpha);
            out[1] = straight(in[2]);
            out[2] = straight(in[1]);
            out[3] = straight(in[0]);
        }
    }
}

} // namespace norvo::media
