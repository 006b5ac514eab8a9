#pragma once

#include "media/decode/MediaFacts.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <QImage>

namespace norvo::media {

// Converts decoded video frames to premultiplied BGRA pictures in SDR BT.709.
//
// A frame with a PQ or HLG transfer is tone-mapped (zscale to linear light,
// BT.709 primaries, the hable curve, back to the BT.709 transfer); a frame with
// BT.2020 primaries and an SDR transfer is converted to BT.709 primaries
// without tone mapping; any other frame is converted with its own matrix and
// range. The colour description of the stream fills in what a frame leaves
// unspecified. Contexts and filter graphs are kept while frames keep their
// size, format and colour description.
class VideoFrameConverter {
public:
    explicit VideoFrameConverter(VideoColor streamColor = {}) : streamColor_(streamColor) {}

    // Writes `frame` into `image`, reallocating it only when its size or
    // format differ or when its pixels are shared with a copy. Throws
    // MediaLoadError for a frame that cannot be converted.
    void convert(const AVFrame& frame, QImage& image);

    // Whether `frame` is 8-bit planar 4:2:0 at video range, with BT.709
    // coefficients (tagged, or untagged and at least 720 rows high) and
    // neither a PQ/HLG transfer nor BT.2020 primaries: what an H.264 movie in
    // BT.709 holds, so that scaling its planes gives the colours its converted
    // picture would have.
    bool isPlainBT709(const AVFrame& frame) const;

    // How frames of this colour description are converted.
    enum class Path { direct, gamutToBT709, toneMapToBT709 };
    static Path pathFor(const VideoColor& color);

private:
    struct Key {
        int width = 0;
        int height = 0;
        int format = -1;
        VideoColor color;
        friend bool operator==(const Key&, const Key&) = default;
    };

    VideoColor colorOf(const AVFrame& frame) const;
    void configureScaler(const AVFrame& source);
    void configureFilter(const Key& key, const AVFrame& frame);
    const AVFrame& filtered(const AVFrame& frame);
    void scale(const AVFrame& source, QImage& image);

    VideoColor streamColor_;
    Key key_;
    Path path_ = Path::direct;
    SwsPtr scaler_;
    int scalerWidth_ = 0;
    int scalerHeight_ = 0;
    int scalerFormat_ = -1;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FramePtr filteredFrame_ = makeFrame();
    FramePtr input_ = makeFrame();
    FramePtr output_ = makeFrame();
};

} // namespace norvo::media
