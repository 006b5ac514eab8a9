/*
 * Turns premultiplied BGRA QImages into encoder frames once configure has fixed the size and
 * target format. convert checks the picture and makes the frame writable. It then either hands the
 * frame's planes to convertBgraToYuv420, or un-premultiplies each pixel into ARGB bytes through a
 * table built at compile time.
 */
#include "media/write/MovieFrameConverter.h"

#include "media/write/Yuv420Conversion.h"

extern "C" {
#include <libavutil/frame.h>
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
    // Entry 0 stays 0, so fully transparent pixels come out black; a = 128 gives ((255 << 16) +
    // 64) / 128 = 130560.
    for (std::uint32_t a = 1; a < 256; ++a)
        table[a] = ((255u << 16) + a / 2) / a;
    return table;
}
constexpr auto unpremultiplyTable = makeUnpremultiplyTable();

} // namespace

MovieFrameConverter::YuvSample MovieFrameConverter::yuvOf(std::uint32_t premultipliedPixel) {
    // A uniform 4×4 block, so any 2×2 chroma averaging sees only this pixel and the first sample
    // of each plane is the uniform picture's value.
    constexpr int size = 4;
    std::array<std::uint32_t, size * size> block;
    block.fill(premultipliedPixel); // 0xAARRGGBB is B, G, R, A in memory
    std::array<std::uint8_t, size * size> y{};
    std::array<std::uint8_t, size * size / 4> cb{};
    std::array<std::uint8_t, size * size / 4> cr{};
    // Strides 4, 2 and 2 match a 4-pixel-wide Y plane and 2-wide chroma planes.
    const Yuv420Planes planes{{y.data(), cb.data(), cr.data()}, {size, size / 2, size / 2}};
    convertBgraToYuv420(reinterpret_cast<const std::uint8_t*>(block.data()), size * 4, size, size, planes);
    return {y[0], cb[0], cr[0]};
}

// Only the format is checked here; the size is stored as given and enforced by convert.
void MovieFrameConverter::configure(int width, int height, int target) {
    if (target != AV_PIX_FMT_ARGB && target != AV_PIX_FMT_YUV420P)
        throw std::invalid_argument("Unsupported encoder pixel format.");
    width_ = width;
    height_ = height;
    target_ = target;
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
    Yuv420Planes planes;
    for (int plane = 0; plane < 3; ++plane) {
        // The frame's own line sizes are passed on, since FFmpeg may pad rows beyond the width.
        planes.data[plane] = target.data[plane];
        planes.strides[plane] = target.linesize[plane];
    }
    convertBgraToYuv420(image.constBits(), image.bytesPerLine(), width_, height_, planes);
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
            // Adding 1 << 15 rounds the 16.16 product: with a = 128 and c = 64, (64 × 130560 +
            // 32768) >> 16 = 128. The min keeps a colour byte larger than its alpha at 255.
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
