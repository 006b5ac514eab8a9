#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <cstdint>

class QImage;

namespace norvo::media {

// Converts premultiplied BGRA pictures (QImage::Format_ARGB32_Premultiplied)
// into an encoder's frames: 4:2:0 YUV as convertBgraToYuv420 makes it
// (BT.709, video range, alpha dropped), or ARGB, which keeps alpha and is
// un-premultiplied.
class MovieFrameConverter {
public:
    // `target` is an FFmpeg pixel format. Throws std::invalid_argument for a
    // target format other than yuv420p and argb.
    void configure(int width, int height, int target);

    // `image` must have the configured size and format; `target` is a frame
    // of the configured size and target format, given new buffers first when
    // an encoder still holds its own.
    void convert(const QImage& image, AVFrame& target);

    // The 4:2:0 value a picture filled with this premultiplied BGRA pixel
    // (0xAARRGGBB) is converted to, away from its edges.
    struct YuvSample {
        std::uint8_t y = 0, cb = 0, cr = 0;
        friend bool operator==(const YuvSample&, const YuvSample&) = default;
    };
    static YuvSample yuvOf(std::uint32_t premultipliedPixel);

private:
    void convertToYuv(const QImage& image, AVFrame& target);
    static void unpremultiplyToArgb(const QImage& image, AVFrame& target);

    int width_ = 0;
    int height_ = 0;
    int target_ = -1; // AV_PIX_FMT_NONE
};

} // namespace norvo::media
