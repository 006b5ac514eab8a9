#pragma once

#include "media/composition/MediaTime.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/RecentDecodedFrames.h"
#include "media/decode/VideoFrameConverter.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>

namespace norvo::media {

struct VideoDecoderOptions {
    // Bytes of the frames decoded lately to keep, so that steps back among
    // them need no seek (a 1080×1920 frame in 4:2:0 takes about 3.1 MB);
    // 0 keeps none, which suits reading in order.
    std::size_t recentFramesBytes = 0;
    // Decoding threads; 0 takes one per core. Each thread holds frames of
    // its own (about 3 MB each at 1080p), so fewer threads take less memory.
    int threadCount = 0;
    // Decoding threads for a stream of at most 1920 × 1088 pixels (either
    // way round), when more than 0; larger ones get threadCount.
    int fullHdThreadCount = 0;
};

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
// With a budget for recent frames, a time at which a frame decoded lately is
// proven to be shown (see RecentDecodedFrames) is answered from that frame,
// and decoding stays where it stood.
//
// Pictures come out as premultiplied BGRA (QImage::Format_ARGB32_Premultiplied)
// in SDR BT.709: PQ and HLG sources are tone-mapped, other BT.2020 sources
// converted to BT.709 primaries (see VideoFrameConverter).
//
// Not thread-safe; one decoder per thread of use.
class VideoDecoder {
public:
    // Opens `path` safely (openMediaInput) and its first video stream that is
    // not cover art. Throws MediaPathError, MediaLoadError (also for a file
    // without such a stream or a stream that cannot be decoded) or
    // CancellationError.
    explicit VideoDecoder(const std::filesystem::path& path, std::stop_token stop = {},
                          VideoDecoderOptions options = {});
    // Decodes stream `streamIndex` of an opened input, which the decoder takes over.
    VideoDecoder(InputFormatPtr input, int streamIndex, std::stop_token stop = {},
                 VideoDecoderOptions options = {});

    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoStreamFacts& facts() const { return facts_; }

    // The picture shown at `time`. The returned image stays valid and
    // unchanged until the next call; a copy of it shares the pixels, and the
    // decoder then writes its next picture into a new buffer. Throws
    // MediaLoadError when the stream cannot be read or decoded, or
    // CancellationError when the stop token fires.
    const QImage& frame(MediaTime time);

    // The decoded frame shown at `time`, when it is 8-bit 4:2:0 in BT.709
    // at video range with an SDR transfer (VideoFrameConverter::isPlainBT709),
    // so that it can be scaled into an encoder's frame without any colour
    // conversion; null otherwise. Does not convert it to a picture; a later
    // `frame` call for the same time only converts. Valid until the next
    // call. Throws as `frame` does.
    const AVFrame* plainFrame(MediaTime time);

    // The presentation time of the picture last returned, in the file's timeline.
    MediaTime frameTime() const;

    // How many times decoding started again elsewhere (seeks, including
    // retries from further back and returns to the start).
    std::int64_t seekCount() const { return seekCount_; }

private:
    // A decoded frame and its presentation time in stream ticks.
    struct DecodedFrame {
        FramePtr frame = makeFrame();
        std::int64_t pts = 0;
        bool valid = false;
    };

    // Decodes up to the frame shown at `time`.
    RecentDecodedFrames::Shown shownAt(MediaTime time);
    void start(int streamIndex);
    void openDecoder();
    std::int64_t fileOrigin() const;
    std::int64_t targetTicks(MediaTime time) const;
    bool shouldSeek(std::int64_t target) const;
    void seek(std::int64_t target);
    void seekToBeginning();
    void resetDecoding();
    void decodeUpTo(std::int64_t target);
    // Decodes the next frame into `into`; false at the end of the stream.
    bool decodeNext(DecodedFrame& into, std::int64_t target);
    // Sends the next packet of the stream, or the end of input; false when
    // everything has been sent already.
    bool sendNextPacket(std::int64_t target);
    void show(const AVFrame& frame, std::int64_t pts);
    void throwIfCutShort(std::int64_t target);
    // Fails as a file cut short, at where its data ends, with `detail`.
    [[noreturn]] void throwCutShort(const std::string& detail);
    // Where the stream's data ends: the latest presentation time among its
    // packets that the file holds whole, in stream ticks. Found once, by
    // reading the file's packets again from its start without decoding them;
    // decoding then starts over from the beginning.
    std::int64_t dataEnd();
    void throwIfFailed(int result, const char* what) const;

    InputFormatPtr input_;
    std::stop_token stop_;
    AVStream* stream_ = nullptr;
    VideoStreamFacts facts_;
    CodecContextPtr decoder_;
    PacketPtr packet_ = makePacket();
    VideoFrameConverter converter_;
    RecentDecodedFrames recent_;
    int threadCount_ = 0;
    int fullHdThreadCount_ = 0;
    std::int64_t seekCount_ = 0;

    // The zero of the file's timeline, in stream ticks.
    std::int64_t origin_ = 0;
    // `current_` is the frame shown at the last target; `next_` the first
    // decoded frame after it, when decoded already.
    DecodedFrame current_;
    DecodedFrame next_;
    // Decoding started at the beginning of the stream and no frame came out yet.
    bool atBeginning_ = true;
    // The presentation time of the stream's first frame, once known.
    std::optional<std::int64_t> firstPts_;
    bool endOfInput_ = false;
    bool endOfStream_ = false;
    // After a seek, packets up to the first keyframe are passed over.
    bool awaitingKeyframe_ = false;
    // The largest presentation time, at or before the target, of a packet
    // sent since decoding (re)started: packets before it that no other frame
    // refers to need not be decoded (unless recent frames are kept).
    std::optional<std::int64_t> sentUpTo_;

    // The pts of the frame in `image_`.
    std::optional<std::int64_t> imagePts_;
    std::optional<std::int64_t> dataEnd_;
    QImage image_;
};

} // namespace norvo::media
