#pragma once

#include "media/FFmpegHandles.h"
#include "media/MediaFacts.h"
#include "media/MediaTime.h"
#include "media/VideoFrameConverter.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <stop_token>

namespace norvo::media {

// Decodes one video stream and answers which picture is shown at a time.
//
// Times are in the file's timeline: zero is the file's start time (the
// earliest start of its streams, the same origin the audio reader uses), so a
// stream that starts late shows its first frame at its own start. The frame
// shown at time t is the decoded frame with the largest presentation time at
// or before t; before the first frame it is the first frame, after the last
// one the last frame.
//
// Reading forward decodes on from where the last call stopped; a jump back,
// or ahead past the next keyframe, seeks to the keyframe at or before the time
// and decodes forward from there. Decoding uses the codec's threads; frames,
// packets, the conversion context and the output image are kept between calls.
//
// Pictures come out as premultiplied BGRA (QImage::Format_ARGB32_Premultiplied)
// in SDR BT.709: PQ and HLG sources are tone-mapped, other BT.2020 sources
// converted to BT.709 primaries (see VideoFrameConverter).
//
// Not thread-safe; one decoder per thread of use.
class VideoDecoder {
public:
    // Opens `path` safely (openMediaInput) and its first video stream that is
    // not cover art. Raises MediaPathError, MediaLoadError (also for a file
    // without such a stream or a stream that cannot be decoded) or
    // CancellationError.
    explicit VideoDecoder(const std::filesystem::path& path, std::stop_token stop = {});
    // Decodes stream `streamIndex` of an opened input, which the decoder takes over.
    VideoDecoder(InputFormatPtr input, int streamIndex, std::stop_token stop = {});

    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoStreamFacts& facts() const { return facts_; }

    // The picture shown at `time`. The returned image stays valid and
    // unchanged until the next call; a copy of it shares the pixels, and the
    // decoder then writes its next picture into a new buffer. Raises
    // MediaLoadError when the stream cannot be read or decoded, or
    // CancellationError when the stop token fires.
    const QImage& frame(MediaTime time);

    // The presentation time of the picture last returned, in the file's timeline.
    MediaTime frameTime() const;

private:
    // A decoded frame and its presentation time in stream ticks.
    struct DecodedFrame {
        FramePtr frame = makeFrame();
        std::int64_t pts = 0;
        bool valid = false;
    };

    void openDecoder();
    std::int64_t targetTicks(MediaTime time) const;
    bool shouldSeek(std::int64_t target) const;
    void seek(std::int64_t target);
    void decodeUpTo(std::int64_t target);
    // Decodes the next frame into `into`; false at the end of the stream.
    bool decodeNext(DecodedFrame& into, std::int64_t target);
    bool sendNextPacket(std::int64_t target);
    void throwIfFailed(int result, const char* what) const;

    InputFormatPtr input_;
    AVStream* stream_ = nullptr;
    std::stop_token stop_;
    VideoStreamFacts facts_;
    CodecContextPtr decoder_;
    PacketPtr packet_ = makePacket();
    VideoFrameConverter converter_;

    // The zero of the file's timeline in stream ticks.
    std::int64_t origin_ = 0;
    // `current_` is the frame shown at the last target; `next_` the first
    // decoded frame after it, when decoded already.
    DecodedFrame current_;
    DecodedFrame next_;
    // `current_` is the first frame of the stream.
    bool currentIsFirst_ = false;
    bool endOfInput_ = false;
    bool endOfStream_ = false;
    // The largest presentation time of a packet sent since the last seek that
    // is at or before the current target: packets before it that no other
    // frame refers to need not be decoded.
    std::int64_t sentUpTo_ = 0;
    bool sentAny_ = false;

    // The pts of the frame in `image_`, valid when `imageValid_`.
    std::int64_t imagePts_ = 0;
    bool imageValid_ = false;
    QImage image_;
};

} // namespace norvo::media
