/*
 * Computes a coarse waveform for a file's first audio stream. The constructor opens the file,
 * picks the stream, marks the others discarded and finds the duration and start time. When there
 * is a duration and at least one bin, it also opens a decoder and zeroes one peak per bin, the
 * bins splitting the duration evenly. Each readBuffer decodes one buffer and raises the peaks of
 * the bins its frames fall in. Before the first buffer decodes, undecodable packets are counted,
 * so a stream that never decodes fails instead of reading as silence. normalizedPeaks scales a
 * copy so the loudest peak becomes 1.
 */
#include "media/audio/WaveformReader.h"

#include "media/audio/AudioSourceReader.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace norvo::media {

namespace {

// The loudest magnitude among `count` samples, each first made a float
// sample value by `toFloat`. Keeps the highest and lowest values apart so
// that the loop has no branches.
template <class Sample, class ToFloat>
float loudest(const Sample* samples, std::size_t count, ToFloat toFloat) {
    // Both start at 0, so the result is a magnitude even when every sample has the same sign.
    float high = 0;
    float low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float value = toFloat(samples[i]);
        high = value > high ? value : high;
        low = value < low ? value : low;
    }
    return std::max(high, -low);
}

// The loudest magnitude among `count` samples of a decoder's sample format,
// on the scale of float samples (integers as the usual conversions to float
// make them: 16-bit values over 32768 and so on).
float loudest(AVSampleFormat packedFormat, const std::uint8_t* data, std::size_t count) {
    switch (packedFormat) {
    case AV_SAMPLE_FMT_FLT:
        return loudest(reinterpret_cast<const float*>(data), count, [](float v) { return v; });
    case AV_SAMPLE_FMT_DBL:
        return loudest(reinterpret_cast<const double*>(data), count,
                       [](double v) { return static_cast<float>(v); });
    case AV_SAMPLE_FMT_S16:
        return loudest(reinterpret_cast<const std::int16_t*>(data), count,
                       [](std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); });
    case AV_SAMPLE_FMT_S32:
        return loudest(reinterpret_cast<const std::int32_t*>(data), count,
                       [](std::int32_t v) { return static_cast<float>(v) * (1.0f / 2147483648.0f); });
    case AV_SAMPLE_FMT_S64:
        return loudest(reinterpret_cast<const std::int64_t*>(data), count, [](std::int64_t v) {
            return static_cast<float>(v) * (1.0f / 9223372036854775808.0f);
        });
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit is centred on 128: 0 maps to -1 and 255 to about 0.992.
        return loudest(data, count, [](std::uint8_t v) {
            return static_cast<float>(static_cast<int>(v) - 128) * (1.0f / 128.0f);
        });
    default:
        // Formats not listed add nothing to a peak.
        return 0;
    }
}

[[noreturn]] void throwNoReadableAudio(const std::filesystem::path& path) {
    throw NoReadableAudioError("no readable audio stream in " + path.string());
}

// The container's duration, else the stream's; at least 0.
double durationOf(const AVFormatContext& input, const AVStream& stream) {
    // NaN fails the final test, so an unknown or non-positive duration becomes 0.
    double seconds = std::numeric_limits<double>::quiet_NaN();
    if (input.duration != AV_NOPTS_VALUE)
        seconds = static_cast<double>(input.duration) / AV_TIME_BASE;
    else if (stream.duration != AV_NOPTS_VALUE)
        seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    return seconds > 0 ? seconds : 0;
}

} // namespace

WaveformReader::WaveformReader(const std::filesystem::path& path, int bins, std::stop_token stop)
    : path_(path), stop_(std::move(stop)), input_(openMediaInput(path, stop_)) {
    const int index = firstAudioStream(*input_);
    if (index < 0) throwNoReadableAudio(path_);
    stream_ = input_->streams[index];
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        if (static_cast<int>(i) != index) input_->streams[i]->discard = AVDISCARD_ALL;
    duration_ = durationOf(*input_, *stream_);
    if (input_->start_time != AV_NOPTS_VALUE)
        origin_ = av_rescale_q(input_->start_time, AV_TIME_BASE_Q, stream_->time_base);
    // Without a duration or bins, no decoder is opened and peaks_ stays empty.
    if (duration_ > 0 && bins > 0) {
        openDecoder();
        peaks_.assign(static_cast<std::size_t>(bins), 0.0f);
    }
}

void WaveformReader::openDecoder() {
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (codec == nullptr) throwNoReadableAudio(path_);
    decoder_ = makeCodecContext(codec);
    // Decoded timestamps come out in the stream's time base, as addBuffer expects.
    decoder_->pkt_timebase = stream_->time_base;
    if (avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0 ||
        avcodec_open2(decoder_.get(), codec, nullptr) < 0)
        throwNoReadableAudio(path_);
}

bool WaveformReader::readBuffer() {
    if (!hasSlices() || ended_) return false;
    if (!decodeNext()) return false;
    // Cancellation is checked once per decoded buffer.
    throwIfCancelled(stop_);
    addBuffer(*frame_);
    av_frame_unref(frame_.get());
    return true;
}

// Decodes until the decoder gives a buffer (true) or the stream ends (false).
bool WaveformReader::decodeNext() {
    while (true) {
        const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (received == 0) {
            decodedAnything_ = true;
            undecodedPackets_ = 0;
            return true;
        }
        // EAGAIN after the decoder was flushed cannot be answered with more packets, so it counts
        // as the end.
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && endOfInput_)) {
            finish();
            return false;
        }
        // Any other error is an undecodable packet: it is counted, and decoding goes on.
        if (received != AVERROR(EAGAIN)) {
            noteUndecodedPacket();
            continue;
        }
        sendNextPacket();
    }
}

void WaveformReader::sendNextPacket() {
    const int read = av_read_frame(input_.get(), packet_.get());
    if (read == AVERROR_EOF) {
        endOfInput_ = true;
        // The null packet flushes the decoder, which then returns what it holds and finally EOF.
        avcodec_send_packet(decoder_.get(), nullptr);
        return;
    }
    if (read < 0) {
        throwIfCancelled(stop_); // an interrupted read
        failReading();
    }
    if (packet_->stream_index == stream_->index) {
        sentPackets_ = true;
        if (const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            sent < 0 && sent != AVERROR(EAGAIN))
            noteUndecodedPacket();
    }
    // Every packet is unreferenced, including those of other streams.
    av_packet_unref(packet_.get());
}

// A damaged packet in a stream that decodes is passed over, as players do; a
// stream that never gives a buffer is an error, not silence.
void WaveformReader::noteUndecodedPacket() {
    // Only packets before the first decoded buffer count toward the limit.
    if (!decodedAnything_ && ++undecodedPackets_ >= undecodablePacketLimit) failReading();
}

void WaveformReader::finish() {
    ended_ = true;
    // A stream that had packets but never decoded fails; one with no packets ends with zero peaks.
    if (sentPackets_ && !decodedAnything_) failReading();
}

void WaveformReader::failReading() const {
    throw AudioDecodeError("the audio stream of " + path_.string() + " cannot be read");
}

// With a duration of 10 s, 100 bins, start 2.5 s and rate 48000, frame 24000 gives (0.5 + 2.5) /
// 10 × 100 = 30, so bin 30.
int WaveformReader::BufferPlacement::bin(std::int64_t frame, double duration, int bins) const {
    const double position = ((static_cast<double>(frame) / rate + start) / duration) * bins;
    // Positions below 1, including negative and NaN ones, fall in bin 0; positions past the end
    // fall in the last bin.
    if (!(position >= 1)) return 0;
    if (position >= bins) return bins - 1;
    return static_cast<int>(position);
}

void WaveformReader::addBuffer(const AVFrame& frame) {
    const std::int64_t timestamp = frame.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) return;
    // A rate of at least 1 keeps the frame-to-seconds division finite.
    const BufferPlacement placement{(static_cast<double>(timestamp) - static_cast<double>(origin_)) *
                                        av_q2d(stream_->time_base),
                                    std::max(static_cast<double>(frame.sample_rate), 1.0)};
    if (!std::isfinite(placement.start)) return;

    const int bins = static_cast<int>(peaks_.size());
    const std::int64_t frames = frame.nb_samples;
    // The frames of one slice lie together: find where each run of them ends
    // (estimated from the slice's end time, then settled with the same
    // formula that placed its first frame) and take the run's peak at once.
    std::int64_t first = 0;
    while (first < frames) {
        const int bin = placement.bin(first, duration_, bins);
        std::int64_t end = frames;
        // The last bin takes every remaining frame, since bin() clamps to it.
        if (bin < bins - 1) {
            const double sliceEnd = static_cast<double>(bin + 1) * duration_ / bins;
            // Continuing the example, bin 25 ends at 2.6 s, so the estimate is ceil(0.1 × 48000) =
            // 4800 frames. The two loops then move `end` back while its last frame lies in another
            // bin and forward while the next frame still lies in this one.
            const double estimate = std::ceil((sliceEnd - placement.start) * placement.rate);
            end = estimate >= static_cast<double>(frames)
                      ? frames
                      : std::max(first + 1, static_cast<std::int64_t>(estimate));
            while (end > first + 1 && placement.bin(end - 1, duration_, bins) != bin)
                --end;
            while (end < frames && placement.bin(end, duration_, bins) == bin)
                ++end;
        }
        float& peak = peaks_[static_cast<std::size_t>(bin)];
        peak = std::max(peak, loudestIn(frame, first, end));
        first = end;
    }
}

// The loudest sample of frames [first, end) of a buffer, over all its channels.
float WaveformReader::loudestIn(const AVFrame& frame, std::int64_t first, std::int64_t end) const {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const int bytesPerSample = av_get_bytes_per_sample(format);
    const int channels = std::max(frame.ch_layout.nb_channels, 1);
    const auto count = static_cast<std::size_t>(end - first);
    // Packed data interleaves every channel in one plane, so the offset and count scale by the
    // channel count; planar data is scanned one plane per channel.
    if (!av_sample_fmt_is_planar(format))
        return loudest(packed, frame.extended_data[0] + first * channels * bytesPerSample, count * channels);
    float peak = 0;
    for (int channel = 0; channel < channels; ++channel)
        peak = std::max(peak, loudest(packed, frame.extended_data[channel] + first * bytesPerSample, count));
    return peak;
}

std::vector<float> WaveformReader::normalizedPeaks() const {
    // Works on a copy, so peaks_ keeps the raw peaks for further reads; when every peak is 0 they
    // stay 0.
    std::vector<float> peaks = peaks_;
    const float loudest = loudestPeak();
    if (loudest > 0)
        for (float& peak : peaks)
            peak /= loudest;
    return peaks;
}

float WaveformReader::loudestPeak() const {
    return peaks_.empty() ? 0.0f : *std::max_element(peaks_.begin(), peaks_.end());
}

} // namespace norvo::media
