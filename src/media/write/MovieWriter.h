#pragma once

#include "media/audio/AudioFormat.h"
#include "media/composition/AffineTransform.h"
#include "media/composition/MediaTime.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/write/MovieFrameConverter.h"
#include "media/write/MovieWriterError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

class QImage;

namespace norvo::media {

enum class MovieContainer { mp4, quickTime };

enum class MovieVideoCodec {
    h264,         // libx264, 4:2:0, BT.709 tags (see H264RateControl)
    rleWithAlpha, // QuickTime Animation (qtrle), 8-bit ARGB, lossless
};

// How an H.264 movie spends its bits.
enum class H264RateControl {
    // The settings' average bit rate, at the encoder's default speed: a
    // finished movie.
    averageBitRate,
    // A constant quality close to lossless at the encoder's fastest speed: an
    // intermediate movie that a later encode reads back. Several times quicker
    // to write and larger than a finished movie.
    nearLossless,
    // The settings' average bit rate at a quicker speed, for a movie that
    // repeats one picture (a photo's still movie): there the default speed
    // buys 3 dB at above 50 dB for twice the time and more memory.
    repeatedPicture,
};

struct MovieWriterSettings {
    MovieContainer container = MovieContainer::mp4;
    MovieVideoCodec codec = MovieVideoCodec::h264;
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    // H.264 only: the average bit rate in bits per second.
    std::int64_t averageBitRate = 0;
    // H.264 only; with nearLossless the average bit rate is not used.
    H264RateControl rateControl = H264RateControl::averageBitRate;
    // Written as the video track's display matrix.
    AffineTransform preferredTransform;
    // Where the movie ends. The frame at or just before it is shortened to end
    // there. Without a value the movie ends one frame after the last frame.
    std::optional<MediaTime> end;
    // When set, the movie has an AAC track (48 kHz stereo) at this bit rate,
    // fed through appendAudio.
    std::optional<int> audioBitRate;
    // Threads of the encoder and of the pixel conversion; 0 chooses by the
    // number of cores.
    int threadCount = 0;
};

// Writes an MP4 or QuickTime movie one frame at a time: frame k is shown at
// k / fps. Frames are QImage::Format_ARGB32_Premultiplied pictures of the
// movie's size; audio is interleaved stereo float at 48 kHz. Video and audio
// packets are interleaved by the muxer, so a caller can feed the two streams
// alternately as it produces them.
//
// The destination is created (or truncated) when the writer is made. A writer
// that is destroyed without finish() leaves a partial file, which the caller
// removes; the writer never deletes, moves or renames a file.
class MovieWriter {
public:
    // Throws MovieWriterError (cannotCreate, inputRejected, writing).
    MovieWriter(const std::filesystem::path& destination, const MovieWriterSettings& settings);
    ~MovieWriter();

    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Encodes the next frame.
    void appendFrame(const QImage& frame);

    // A frame in the encoder's own format (8-bit planar 4:2:0 BT.709 at video
    // range for H.264) of the movie's size, for a caller to fill and append.
    FramePtr makeVideoFrame() const;

    // A converter of pictures into frames like makeVideoFrame's, the same
    // conversion appendFrame(const QImage&) makes, for a caller that converts
    // on a thread of its own. Each converter serves one thread at a time.
    MovieFrameConverter makeFrameConverter() const;

    // Encodes the next frame from a frame in the encoder's own format, as
    // makeVideoFrame gives; its timestamp is set here. The encoder may keep
    // a reference to its buffers: make it writable before filling it again.
    // Throws std::invalid_argument for a frame of another format or size.
    void appendFrame(AVFrame& frame);

    // Encodes `count` frames showing the same picture. The picture is
    // converted once; between frames the stop token is checked and a
    // CancellationError thrown when it fired.
    void appendRepeatedFrame(const QImage& frame, std::int64_t count, std::stop_token stop);

    // Queues interleaved stereo samples (size / 2 sample frames) for the AAC
    // track; full encoder frames are encoded at once.
    void appendAudio(std::span<const float> interleavedStereo);

    // Flushes the encoders, writes the trailer and closes the file.
    void finish();

    std::int64_t framesWritten() const { return framesWritten_; }
    const MovieWriterSettings& settings() const { return settings_; }

private:
    void openVideoEncoder();
    void openAudioEncoder();
    // Opens the encoder and adds its track to the movie.
    AVStream* openTrack(AVCodecContext& encoder, const AVCodec* codec, const std::string& kind);
    void openOutput(const std::filesystem::path& destination);
    AVFrame* writableFrame(std::vector<FramePtr>& frames, const AVCodecContext& encoder);
    void convert(const QImage& frame, AVFrame& target);
    void encodeVideo(AVFrame* frame);
    void encodeAudio(AVFrame* frame);
    void drain(AVCodecContext& encoder, AVStream& stream, bool video);
    void writePacket(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream, bool video);
    void sendPendingAudio();

    MovieWriterSettings settings_;
    OutputFormatPtr output_;
    CodecContextPtr video_;
    CodecContextPtr audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    MovieFrameConverter converter_;
    std::vector<FramePtr> videoFrames_;
    std::vector<FramePtr> audioFrames_;
    AVFrame* pendingAudio_ = nullptr; // partly filled encoder frame
    PacketPtr packet_;
    std::int64_t framesWritten_ = 0;
    std::int64_t audioSamplesSent_ = 0;
    bool finished_ = false;
};

} // namespace norvo::media
