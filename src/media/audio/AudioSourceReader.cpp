/*
 * Decodes one audio stream with libavcodec and converts it with libswresample into a queue of 48
 * kHz stereo float frames that read takes from. read asks needsSeek whether to seek or read on,
 * then alternates between decodeMore, which pulls packets and receives frames until new converted
 * frames are pending, and consuming that queue, giving silence before the stream's first frame and
 * after its end. The first frame after opening or a seek primes the reader: its timestamp fixes
 * the output position of the converted data, aligned so the resampler starts on a frame shared by
 * both rates. The resampler follows each decoded frame's rate, format and layout, draining the old
 * setup before a change.
 */
#include "media/audio/AudioSourceReader.h"

#include "media/audio/AudioFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

namespace norvo::media {

namespace {

// Decoding starts this far before a sought position, so that codecs whose
// frames depend on earlier ones (overlapping transforms, bit reservoirs) are
// settled when the wanted frames come.
constexpr std::int64_t seekPreroll = audioSampleRate / 4;
// Reading on is cheaper than seeking for gaps up to this many frames.
constexpr std::int64_t forwardReadLimit = audioSampleRate;

// Remainder in [0, divisor) also for negative values, unlike %: floorMod(-5, 3) is 1, not -2. The
// divisor must be positive.
std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

[[noreturn]] void failDecoding(const std::string& what, int code) {
    throw AudioDecodeError(what + ": " + ffmpegErrorText(code));
}

} // namespace

// Checks the index and the stream type before any use, marks every other stream discarded so the
// demuxer skips its packets, and opens a single-threaded decoder that reads timestamps in the
// stream's time base.
AudioSourceReader::AudioSourceReader(InputFormatPtr input, int streamIndex)
    : input_(std::move(input)), packet_(makePacket()), frame_(makeFrame()),
      resamplerLayout_(std::make_unique<AVChannelLayout>()) {
    if (!input_ || streamIndex < 0 || streamIndex >= static_cast<int>(input_->nb_streams))
        throw AudioDecodeError("no such audio stream");
    stream_ = input_->streams[streamIndex];
    if (stream_->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        throw AudioDecodeError("the stream is not audio");
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex) input_->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (codec == nullptr) throw AudioDecodeError("no decoder for the audio stream's codec");
    decoder_ = makeCodecContext(codec);
    if (const int code = avcodec_parameters_to_context(decoder_.get(), stream_->codecpar); code < 0)
        failDecoding("the audio decoder cannot take the stream's parameters", code);
    decoder_->pkt_timebase = stream_->time_base;
    decoder_->thread_count = 1;
    if (const int code = avcodec_open2(decoder_.get(), codec, nullptr); code < 0)
        failDecoding("the audio decoder cannot be opened", code);

    // Without a known start time origin_ stays 0. Otherwise a start of 1,000,000 µs in a 1/48000
    // time base gives 48000 ticks.
    if (input_->start_time != AV_NOPTS_VALUE)
        origin_ = av_rescale_q(input_->start_time, AV_TIME_BASE_Q, stream_->time_base);
    // May be 0 when the container does not state it; configureResampler then takes the first
    // decoded frame's rate.
    sourceRate_ = stream_->codecpar->sample_rate;
}

AudioSourceReader::~AudioSourceReader() {
    av_channel_layout_uninit(resamplerLayout_.get());
}

bool AudioSourceReader::needsSeek(std::int64_t position) const {
    // Past the end of what was decoded since the last seek there is only
    // silence once the stream has ended; before its end, reading on beats
    // seeking for short gaps.
    if (!primed_) {
        // A position before where the last seek aimed cannot be reached by reading on. After
        // opening or a seek to the start, decodeOrigin_ is the lowest integer, so this never holds
        // then, and the forward gap is counted from 0: position 30000 reads on, 60000 seeks.
        if (position < decodeOrigin_) return true;
        return !endOfStream_ && position - std::max<std::int64_t>(decodeOrigin_, 0) > forwardReadLimit;
    }
    // Ahead of the queue, the pending frames count towards the gap because they are dropped
    // without decoding. With 10000 pending at 96000, position 150000 reads on (54000 ≤ 58000).
    // Behind the queue, reading on works only right after priming and not before the seek's aim.
    if (position >= pendingPosition_)
        return !endOfStream_ && position - pendingPosition_ > forwardReadLimit + pending_.size();
    // Before the converted data: silence only in the gap before the stream's
    // first frame, right after priming.
    return !(pendingPosition_ == firstConvertedPosition_ && position >= decodeOrigin_);
}

void AudioSourceReader::read(std::int64_t position, std::span<float> out) {
    const auto frames = static_cast<std::int64_t>(out.size() / audioChannelCount);
    if (needsSeek(position)) seek(position);
    std::int64_t done = 0;
    const auto silence = [&](std::int64_t count) {
        std::fill_n(out.data() + done * audioChannelCount, count * audioChannelCount, 0.0f);
        done += count;
    };
    // Each pass fills silence, decodes more, drops frames before `at` or copies from the queue,
    // until `out` is full or silence completes it.
    while (done < frames) {
        const std::int64_t at = position + done;
        if (!primed_) {
            if (endOfStream_) {
                silence(frames - done);
                break;
            }
            decodeMore();
            continue;
        }
        // Frames before the first converted one, such as the lead-in of a stream that starts late,
        // read as silence.
        if (at < pendingPosition_) {
            silence(std::min(frames - done, pendingPosition_ - at));
            continue;
        }
        // drop removes only what is queued, so when the queue runs out pendingPosition_ still lies
        // before `at` and the next pass decodes more.
        pendingPosition_ += pending_.drop(at - pendingPosition_);
        if (pending_.empty()) {
            if (endOfStream_) {
                silence(frames - done);
                break;
            }
            decodeMore();
            continue;
        }
        if (at != pendingPosition_) continue;
        const std::int64_t count = pending_.take(out.data() + done * audioChannelCount, frames - done);
        pendingPosition_ += count;
        done += count;
    }
}

void AudioSourceReader::seek(std::int64_t position) {
    // Aims seekPreroll (12000 frames) early: a read at 60000 aims at 48000, and any read below
    // 12000 aims at the start.
    std::int64_t target = std::max<std::int64_t>(position - seekPreroll, 0);
    if (!seeksByTime_) target = 0; // then only the start is a known place
    // Positions count from the file's start time, so the aim is converted to stream ticks and
    // shifted by origin_. The backward flag lands on a keyframe at or before it.
    const std::int64_t timestamp =
        origin_ + av_rescale_q(target, AVRational{1, audioSampleRate}, stream_->time_base);
    int code = av_seek_frame(input_.get(), stream_->index, timestamp, AVSEEK_FLAG_BACKWARD);
    if (code < 0 && target != 0) {
        // Some inputs cannot seek to a time; their start is enough.
        target = 0;
        code = av_seek_frame(input_.get(), stream_->index, origin_, AVSEEK_FLAG_BACKWARD);
    }
    if (code < 0) failDecoding("the audio stream cannot be sought", code);
    // Clears what the decoder holds from the old position; swr_init likewise restarts the
    // resampler so no old samples reach the new position.
    avcodec_flush_buffers(decoder_.get());
    if (resampler_) {
        if (const int code = swr_init(resampler_.get()); code < 0)
            failDecoding("the audio resampler cannot be reset", code);
    }
    pending_.clear();
    primed_ = false;
    endOfInput_ = false;
    endOfStream_ = false;
    // A seek to the start stores the lowest integer, so needsSeek never seeks back from there and
    // the gap before the first frame reads as silence.
    decodeOrigin_ = target == 0 ? std::numeric_limits<std::int64_t>::min() : target;
}

void AudioSourceReader::decodeMore() {
    const std::int64_t before = pending_.size();
    // Runs until the reader is primed and the queue has grown, or the stream has ended. A frame
    // that primes the reader without yielding output keeps the loop going.
    while (!endOfStream_ && (!primed_ || pending_.size() == before)) {
        // Frames are received before a packet is read, since one packet can give several frames. A
        // packet is read only when the decoder answers EAGAIN.
        const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (received == 0) {
            decodedAnything_ = true;
            failedPackets_ = 0;
            convertFrame(*frame_);
            av_frame_unref(frame_.get());
            continue;
        }
        if (received == AVERROR_EOF) {
            finishStream();
            continue;
        }
        // Any other receive error counts as a failed packet and the loop goes on.
        if (received != AVERROR(EAGAIN)) {
            noteFailedPacket(received);
            continue;
        }
        // Once all input was sent, EAGAIN cannot bring more frames, so the stream ends.
        if (endOfInput_) {
            finishStream();
            continue;
        }
        const int read = av_read_frame(input_.get(), packet_.get());
        // At the end of the file an empty packet puts the decoder into draining, so it hands out
        // the frames it holds and then answers AVERROR_EOF.
        if (read == AVERROR_EOF) {
            endOfInput_ = true;
            avcodec_send_packet(decoder_.get(), nullptr);
            continue;
        }
        if (read < 0) failDecoding("the audio stream cannot be read", read);
        // Packets of other streams are released unsent. sentPackets_ lets finishStream tell a
        // stream that got packets but no frames from one that had none.
        if (packet_->stream_index == stream_->index) {
            sentPackets_ = true;
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) noteFailedPacket(sent);
        }
        av_packet_unref(packet_.get());
    }
}

// With undecodablePacketLimit at 16, the 16th refusal in a row before any decoded frame throws.
// Once a frame has decoded, refusals are only skipped.
void AudioSourceReader::noteFailedPacket(int code) {
    // A damaged packet in a stream that plays is skipped, as players do; a
    // stream that never gives a frame is an error, not silence.
    if (!decodedAnything_ && ++failedPackets_ >= undecodablePacketLimit)
        failDecoding("the audio stream cannot be decoded", code);
}

void AudioSourceReader::finishStream() {
    // Packets sent with no frame ever decoded means an undecodable stream, not silence; a stream
    // that sent no packets just ends.
    if (sentPackets_ && !decodedAnything_) throw AudioDecodeError("the audio stream cannot be decoded");
    // The resampler's buffered tail goes into the queue before the end is marked.
    if (primed_) drainResampler();
    endOfStream_ = true;
}

void AudioSourceReader::configureResampler(const AVFrame& frame) {
    AVChannelLayout layout{};
    // An unspecified or empty layout gets the default layout for its channel count, at least one
    // channel.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels == 0) {
        av_channel_layout_default(&layout, std::max(frame.ch_layout.nb_channels, 1));
    } else if (const int code = av_channel_layout_copy(&layout, &frame.ch_layout); code < 0) {
        failDecoding("the audio channel layout cannot be read", code);
    }
    // Same rate, format and layout as before: the resampler and its buffered state are kept.
    if (resampler_ && frame.sample_rate == resamplerRate_ && frame.format == resamplerFormat_ &&
        av_channel_layout_compare(&layout, resamplerLayout_.get()) == 0) {
        av_channel_layout_uninit(&layout);
        return;
    }
    if (frame.sample_rate <= 0) {
        av_channel_layout_uninit(&layout);
        throw AudioDecodeError("the audio stream has no sample rate");
    }
    // Whatever the old configuration still holds belongs before the change.
    if (resampler_ && primed_) drainResampler();

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The existing context is handed to swr_alloc_set_opts2 and taken back into resampler_ right
    // after, so it stays owned when the call fails too.
    SwrContext* context = resampler_.release();
    const int code =
        swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, audioSampleRate, &layout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    resampler_.reset(context);
    if (code < 0) {
        av_channel_layout_uninit(&layout);
        failDecoding("the audio resampler cannot be configured", code);
    }
    if (layout.nb_channels == 1) {
        // A mono source plays at full level on both sides.
        const double matrix[2] = {1.0, 1.0};
        swr_set_matrix(resampler_.get(), matrix, 1);
    }
    if (const int init = swr_init(resampler_.get()); init < 0) {
        av_channel_layout_uninit(&layout);
        failDecoding("the audio resampler cannot be configured", init);
    }
    av_channel_layout_uninit(resamplerLayout_.get());
    *resamplerLayout_ = layout;
    resamplerRate_ = frame.sample_rate;
    resamplerFormat_ = frame.format;
    if (sourceRate_ <= 0) sourceRate_ = frame.sample_rate;
    // Steps come from the rates' greatest common divisor: 44100 and 48000 share 300, so 147 input
    // frames become 160 output frames.
    const std::int64_t common = std::gcd<std::int64_t>(frame.sample_rate, audioSampleRate);
    inputStep_ = frame.sample_rate / common;
    outputStep_ = audioSampleRate / common;
    // One pointer per channel plane; interleaved formats use only the first.
    inputPlanes_.resize(static_cast<std::size_t>(std::max(layout.nb_channels, 1)));
}

void AudioSourceReader::convertFrame(const AVFrame& frame) {
    if (frame.nb_samples <= 0) return;
    configureResampler(frame);
    std::int64_t skip = 0;
    if (!primed_) {
        std::int64_t first = 0;
        if (frame.best_effort_timestamp == AV_NOPTS_VALUE) {
            // Without timestamps a stream can only be read from its start.
            seeksByTime_ = false;
            // After a seek away from the start a frame without a timestamp has no known position,
            // so the reader seeks to the start, where decodeOrigin_ becomes the lowest integer and
            // `first` stays 0.
            if (decodeOrigin_ != std::numeric_limits<std::int64_t>::min()) {
                seek(0);
                return;
            }
        } else {
            // The frame's start relative to the file's start, in input frames, rounded to nearest.
            first = av_rescale_q_rnd(frame.best_effort_timestamp - origin_, stream_->time_base,
                                     AVRational{1, frame.sample_rate}, AV_ROUND_NEAR_INF);
        }
        // Start the resampler on the shared grid of input and output frames.
        skip = floorMod(-first, inputStep_);
        // At 44100 Hz a frame starting at input frame 100 skips 47 frames to start at 147, which
        // becomes output frame 160. A frame no longer than its skip is dropped whole, and the next
        // frame primes instead.
        if (skip >= frame.nb_samples) return;
        pendingPosition_ = (first + skip) / inputStep_ * outputStep_;
        firstConvertedPosition_ = pendingPosition_;
        pending_.clear();
        primed_ = true;
    }
    const int channels = static_cast<int>(inputPlanes_.size());
    const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame.format));
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) != 0;
    // Planar formats move each channel's pointer by `skip` samples, interleaved ones move their
    // single pointer by `skip` times the channel count.
    for (int c = 0; c < (planar ? channels : 1); ++c)
        inputPlanes_[static_cast<std::size_t>(c)] =
            frame.extended_data[c] + skip * bytes * (planar ? 1 : channels);
    appendConverted(inputPlanes_.data(), frame.nb_samples - static_cast<int>(skip));
}

void AudioSourceReader::appendConverted(const std::uint8_t** input, int inputFrames) {
    // The bound covers this input plus what the resampler already holds, so reserving it keeps
    // swr_convert from truncating; only the frames it produced are committed.
    const int room = swr_get_out_samples(resampler_.get(), inputFrames);
    if (room < 0) failDecoding("the audio resampler failed", room);
    auto* output = reinterpret_cast<std::uint8_t*>(pending_.reserve(room));
    const int converted = swr_convert(resampler_.get(), &output, room, input, inputFrames);
    if (converted < 0) failDecoding("the audio resampler failed", converted);
    pending_.commit(converted);
}

// A call with no input flushes the resampler; it repeats until a call adds nothing.
void AudioSourceReader::drainResampler() {
    for (;;) {
        const std::int64_t before = pending_.size();
        appendConverted(nullptr, 0);
        if (pending_.size() == before) break;
    }
}

} // namespace norvo::media
