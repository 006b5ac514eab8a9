#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <vector>

namespace norvo::media {

// Reads the first audio stream of a file buffer by buffer into the peaks of
// equal slices of the file's duration (the editor's waveforms run it start to
// end). Samples are read in the decoder's own format, rate and
// channels, without conversion or copies; the peaks are one list made at the
// start, so reading allocates nothing per sample.
class WaveformReader {
public:
    // Opens the file and its first audio stream (regular files only; stopping
    // `stop` also ends blocking reads), and its decoder when there is anything
    // to read. Throws MediaPathError for a path refused before opening,
    // MediaLoadError for a file without a readable audio stream or decoder, and
    // CancellationError.
    WaveformReader(const std::filesystem::path& path, int bins, std::stop_token stop = {});

    WaveformReader(const WaveformReader&) = delete;
    WaveformReader& operator=(const WaveformReader&) = delete;

    // The file's duration in seconds, at least 0: the container's, else the stream's.
    double duration() const { return duration_; }
    // Whether there are slices to fill: a positive duration and bins.
    bool hasSlices() const { return !peaks_.empty(); }

    // Decodes the next buffer of sound into the peaks; false once the stream
    // has ended or when there are no slices. A buffer without a finite time is
    // passed over. Throws CancellationError once `stop` fired, and
    // AudioDecodeError when the stream cannot be read, or when it ends without
    // any of its packets decoding.
    bool readBuffer();

    // The peaks so far, each divided by the loudest when that is above 0.
    std::vector<float> normalizedPeaks() const;
    // The loudest sample magnitude so far, on the scale of float samples (1
    // is full scale; float sound may go beyond it).
    float loudestPeak() const;

private:
    // Where the frames of one buffer fall among the slices.
    struct BufferPlacement {
        double start = 0; // seconds from the file's start time
        double rate = 1;
        int bin(std::int64_t frame, double duration, int bins) const;
    };

    void openDecoder();
    bool decodeNext();
    void sendNextPacket();
    void noteUndecodedPacket();
    void finish();
    void addBuffer(const AVFrame& frame);
    float loudestIn(const AVFrame& frame, std::int64_t first, std::int64_t end) const;
    [[noreturn]] void failReading() const;

    std::filesystem::path path_;
    std::stop_token stop_;
    InputFormatPtr input_;
    AVStream* stream_ = nullptr;
    double duration_ = 0;
    std::int64_t origin_ = 0; // the file's start time in stream ticks
    CodecContextPtr decoder_;
    PacketPtr packet_ = makePacket();
    FramePtr frame_ = makeFrame();
    std::vector<float> peaks_;

    bool endOfInput_ = false;
    bool ended_ = false;
    bool sentPackets_ = false;
    bool decodedAnything_ = false;
    int undecodedPackets_ = 0; // refused in a row before the first decoded buffer
};

} // namespace norvo::media
