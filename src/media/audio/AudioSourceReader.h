#pragma once

#include "media/audio/AudioFrameQueue.h"
#include "media/decode/MediaInput.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

struct AVChannelLayout;
struct AVFrame;

namespace norvo::media {

// Thrown when an audio stream that exists cannot be decoded: no decoder for
// its codec, a decoder that refuses to open, or a stream of which not a
// single packet decodes. Such a stream is never played as silence.
class AudioDecodeError : public MediaLoadError {
public:
    using MediaLoadError::MediaLoadError;
};

// A media file that holds no sound the editor can decode.
class NoReadableAudioError : public MediaLoadError {
public:
    using MediaLoadError::MediaLoadError;
};

// A stream that refuses this many packets in a row before giving any sound
// cannot be decoded.
inline constexpr int undecodablePacketLimit = 16;

// Decodes one audio stream of an opened input and converts it to the audio
// format of the media layer (48 kHz stereo float, see AudioFormat.h). Reads are
// sample-exact: frame k of the converted stream is always the same sample,
// whether it is reached by reading on or by seeking. Positions are frames from
// the file's start time; before the first and after the last sample of the
// stream a read gives silence.
//
// Reading on from where the last read ended decodes forward; anything else
// seeks. Buffers are kept between reads, so steady reading allocates nothing
// of its own.
class AudioSourceReader {
public:
    // Throws AudioDecodeError when the stream cannot be decoded.
    AudioSourceReader(InputFormatPtr input, int streamIndex);
    ~AudioSourceReader();

    AudioSourceReader(const AudioSourceReader&) = delete;
    AudioSourceReader& operator=(const AudioSourceReader&) = delete;

    // Fills `out` (interleaved stereo, out.size() / 2 frames) with the frames
    // from `position` on. Throws AudioDecodeError when decoding fails.
    void read(std::int64_t position, std::span<float> out);

    // The sample rate of the stream before conversion.
    int sourceSampleRate() const { return sourceRate_; }

    // True once the stream has ended and every frame of it has been read:
    // reading on from where the last read ended gives only silence.
    bool atEnd() const { return endOfStream_ && pending_.empty(); }

private:
    bool needsSeek(std::int64_t position) const;
    void seek(std::int64_t position);
    // Decodes until at least one more converted frame is pending or the
    // stream has ended.
    void decodeMore();
    void noteFailedPacket(int code);
    void finishStream();
    void convertFrame(const AVFrame& frame);
    void configureResampler(const AVFrame& frame);
    void appendConverted(const std::uint8_t** input, int inputFrames);
    void drainResampler();

    InputFormatPtr input_;
    AVStream* stream_ = nullptr;
    CodecContextPtr decoder_;
    SwrPtr resampler_;
    PacketPtr packet_;
    FramePtr frame_;

    int sourceRate_ = 0;
    // Resampler input as configured: any change in the decoded frames
    // reconfigures it.
    int resamplerRate_ = 0;
    int resamplerFormat_ = -1;
    std::unique_ptr<AVChannelLayout> resamplerLayout_; // uninitialised by the destructor
    // Input frames per alignment step and the output frames they become: a
    // stream started at a multiple of the input step puts its first converted
    // frame exactly on a frame of the output grid.
    std::int64_t inputStep_ = 1;
    std::int64_t outputStep_ = 1;
    std::vector<const std::uint8_t*> inputPlanes_;
    // The input start in stream time base: the file's start time.
    std::int64_t origin_ = 0;

    // Converted frames not yet read; the first of them is frame
    // `pendingPosition_` of the stream.
    AudioFrameQueue pending_;
    std::int64_t pendingPosition_ = 0;

    // The first frame converted since the last seek, and the frame the seek
    // aimed at (the lowest integer after opening or seeking to the start):
    // frames between the two do not exist in the stream and read as silence.
    std::int64_t firstConvertedPosition_ = 0;
    std::int64_t decodeOrigin_ = std::numeric_limits<std::int64_t>::min();

    bool primed_ = false;      // the converted stream has a known position
    bool endOfInput_ = false;  // every packet has been read and sent
    bool endOfStream_ = false; // nothing more will be converted
    bool seeksByTime_ = true;  // a seek lands on a known time (else reading starts over)
    bool sentPackets_ = false;
    bool decodedAnything_ = false;
    int failedPackets_ = 0; // refused in a row before the first decoded frame
};

} // namespace norvo::media
