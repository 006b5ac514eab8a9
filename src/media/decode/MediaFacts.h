#pragma once

#include "media/composition/AffineTransform.h"
#include "media/composition/ColorTags.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <optional>

namespace norvo::media {

// The colour description of a video stream, as tagged in the file or the
// bitstream; unspecified values stay unspecified.
struct VideoColor {
    ColorPrimaries primaries = ColorPrimaries::unspecified;
    TransferFunction transfer = TransferFunction::unspecified;
    YCbCrMatrix matrix = YCbCrMatrix::unspecified;
    ColorRange range = ColorRange::unspecified;
    int bitsPerComponent = 8;

    // PQ (SMPTE ST 2084) or HLG (ARIB STD-B67).
    bool hasHighDynamicRangeTransfer() const {
        return transfer == TransferFunction::smpte2084 || transfer == TransferFunction::aribStdB67;
    }
    bool hasBT2020Primaries() const { return primaries == ColorPrimaries::bt2020; }
    bool hasBT2020Matrix() const {
        return matrix == YCbCrMatrix::bt2020NonConstant || matrix == YCbCrMatrix::bt2020Constant;
    }

    friend bool operator==(const VideoColor&, const VideoColor&) = default;
};

// A ratio of two integers as a stream states it (a time base, a frame rate).
struct StreamRatio {
    int numerator = 0;
    int denominator = 1;

    friend bool operator==(const StreamRatio&, const StreamRatio&) = default;
};

struct VideoStreamFacts {
    int streamIndex = -1;
    // The stored picture size in pixels, before the preferred transform.
    int width = 0;
    int height = 0;
    // The display matrix (a, b, c, d, tx, ty; y down), identity when absent.
    AffineTransform preferredTransform;
    VideoColor color;
    StreamRatio timeBase;
    // The nominal frame rate; 0/1 when unknown.
    StreamRatio frameRate;
};

struct AudioStreamFacts {
    int streamIndex = -1;
    int sampleRate = 0;
    int channels = 0;
};

struct MediaFacts {
    // The first video stream that is not attached cover art.
    std::optional<VideoStreamFacts> video;
    // The first audio stream.
    std::optional<AudioStreamFacts> audio;
    // The file's duration in seconds; NaN when the file does not say.
    double duration = 0;
    // The file's start time in seconds (the time of its earliest stream); 0 when unknown.
    double startTime = 0;
};

// The first video stream that is not cover art, or -1.
int firstVideoStream(const AVFormatContext& input);
// The first audio stream, or -1.
int firstAudioStream(const AVFormatContext& input);

VideoStreamFacts videoStreamFacts(const AVStream& stream);
MediaFacts mediaFacts(const AVFormatContext& input);

} // namespace norvo::media
