#include "media/decode/VideoDecoder.h"

#include "media/decode/MediaInput.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace norvo::media {

namespace {

// Seeks retried from further back (1 s, then 2 s, 4 s, … earlier) when the
// keyframe found first lies after the target, before starting over.
constexpr int seekAttempts = 4;

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Whether a picture is no larger than 1920 × 1088, either way round.
bool isFullHdAtMost(int width, int height) {
    return std::max(width, height) <= 1920 && std::min(width, height) <= 1088;
}

} // namespace

VideoDecoder::VideoDecoder(const std::filesystem::path& path, std::stop_token stop,
                           VideoDecoderOptions options)
    : input_(openMediaInput(path, stop)), stop_(std::move(stop)), recent_(options.recentFramesBytes),
      threadCount_(options.threadCount), fullHdThreadCount_(options.fullHdThreadCount) {
    start(firstVideoStream(*input_));
}

VideoDecoder::VideoDecoder(InputFormatPtr input, int streamIndex, std::stop_token stop,
                           VideoDecoderOptions options)
    : input_(std::move(input)), stop_(std::move(stop)), recent_(options.recentFramesBytes),
      threadCount_(options.threadCount), fullHdThreadCount_(options.fullHdThreadCount) {
    start(streamIndex);
}

void VideoDecoder::start(int streamIndex) {
    if (!input_ || streamIndex < 0 || streamIndex >= static_cast<int>(input_->nb_streams) ||
        input_->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        throw MediaLoadError("no video stream");
    stream_ = input_->streams[streamIndex];
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        input_->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    facts_ = videoStreamFacts(*stream_);
    converter_ = VideoFrameConverter(facts_.color);
    origin_ = fileOrigin();
    openDecoder();
}

void VideoDecoder::openDecoder() {
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (codec == nullptr) throw MediaLoadError("no decoder for the video stream");
    decoder_ = makeCodecContext(codec);
    throwIfFailed(avcodec_parameters_to_context(decoder_.get(), stream_->codecpar), "video decoder");
    decoder_->pkt_timebase = stream_->time_base;
    const bool fullHdAtMost = isFullHdAtMost(decoder_->width, decoder_->height);
    const int threads = fullHdAtMost && fullHdThreadCount_ > 0 ? fullHdThreadCount_ : threadCount_;
    decoder_->thread_count = std::max(threads, 0); // 0: one per core
    decoder_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    throwIfFailed(avcodec_open2(decoder_.get(), codec, nullptr), "video decoder");
}

// The file's start time in stream ticks: exactly the stream's own start when
// this stream starts the file, so that frame times stay exact.
std::int64_t VideoDecoder::fileOrigin() const {
    const AVRational timeBase = stream_->time_base;
    const std::int64_t streamStart = stream_->start_time;
    const std::int64_t fileStart = input_->start_time;
    if (fileStart == AV_NOPTS_VALUE) return streamStart == AV_NOPTS_VALUE ? 0 : streamStart;
    if (streamStart != AV_NOPTS_VALUE && av_rescale_q(streamStart, timeBase, AV_TIME_BASE_Q) == fileStart)
        return streamStart;
    return av_rescale_q(fileStart, AV_TIME_BASE_Q, timeBase);
}

std::int64_t VideoDecoder::targetTicks(MediaTime time) const {
    // The last tick at or before `time`: floor(time × den / num).
    const AVRational timeBase = stream_->time_base;
    const std::int64_t ticks =
        av_rescale_rnd(time.value(), timeBase.den, static_cast<std::int64_t>(time.timescale()) * timeBase.num,
                       static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
    std::int64_t target = saturatedAdd(origin_, ticks);
    if (firstPts_) target = std::max(target, *firstPts_);
    return target;
}

MediaTime VideoDecoder::frameTime() const {
    if (!imagePts_) return MediaTime::zero();
    const AVRational timeBase = stream_->time_base;
    std::int64_t ticks = 0;
    if (__builtin_sub_overflow(*imagePts_, origin_, &ticks) ||
        __builtin_mul_overflow(ticks, timeBase.num, &ticks))
        throw MediaTimeError("time out of range");
    return MediaTime(ticks, timeBase.den);
}

RecentDecodedFrames::Shown VideoDecoder::shownAt(MediaTime time) {
    throwIfCancelled(stop_);
    const std::int64_t target = targetTicks(time);
    if (const auto kept = recent_.shownAt(target)) return *kept;
    if (shouldSeek(target)) seek(target);
    decodeUpTo(target);
    return {current_.frame.get(), current_.pts};
}

const QImage& VideoDecoder::frame(MediaTime time) {
    const RecentDecodedFrames::Shown shown = shownAt(time);
    show(*shown.frame, shown.pts);
    return image_;
}

const AVFrame* VideoDecoder::plainFrame(MediaTime time) {
    const AVFrame* frame = shownAt(time).frame;
    return converter_.isPlainBT709(*frame) ? frame : nullptr;
}

void VideoDecoder::show(const AVFrame& frame, std::int64_t pts) {
    if (imagePts_ && *imagePts_ == pts) return;
    imagePts_.reset();
    converter_.convert(frame, image_);
    imagePts_ = pts;
}

bool VideoDecoder::shouldSeek(std::int64_t target) const {
    if (current_.valid && target < current_.pts) return !(firstPts_ && current_.pts == *firstPts_);
    // Where decoding stands: the newest frame decoded, or the stream's start.
    std::int64_t position = 0;
    if (next_.valid)
        position = next_.pts;
    else if (current_.valid)
        position = current_.pts;
    else if (atBeginning_)
        position = stream_->start_time == AV_NOPTS_VALUE ? origin_ : stream_->start_time;
    else
        return true;
    if (target < position || (endOfStream_ && !next_.valid)) return false;
    // Jump when a keyframe lies between here and the target; without an
    // index, when the target is more than a few seconds ahead.
    const int entry = av_index_search_timestamp(stream_, target, AVSEEK_FLAG_BACKWARD);
    if (entry >= 0) {
        const AVIndexEntry* keyframe = avformat_index_get_entry(stream_, entry);
        return keyframe != nullptr && keyframe->timestamp > position;
    }
    const AVRational timeBase = stream_->time_base;
    return av_compare_ts(target - position, timeBase, 3, AVRational{1, 1}) > 0;
}

void VideoDecoder::resetDecoding() {
    ++seekCount_;
    recent_.restart();
    avcodec_flush_buffers(decoder_.get());
    current_.valid = false;
    next_.valid = false;
    endOfInput_ = false;
    endOfStream_ = false;
    awaitingKeyframe_ = false;
    sentUpTo_.reset();
}

void VideoDecoder::seekToBeginning() {
    resetDecoding();
    // Formats that seek by searching timestamps (MPEG-TS and MPEG-PS) can land
    // past the first keyframe: they go back to their first byte instead.
    const int flags = input_->iformat->flags;
    const bool byBytes = (flags & AVFMT_TS_DISCONT) && !(flags & AVFMT_NO_BYTE_SEEK);
    const std::int64_t start = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    if (!byBytes || av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE) < 0)
        throwIfFailed(av_seek_frame(input_.get(), stream_->index, start, AVSEEK_FLAG_BACKWARD), "seek");
    atBeginning_ = true;
}

void VideoDecoder::seek(std::int64_t target) {
    if (firstPts_ && target <= *firstPts_) {
        seekToBeginning();
        return;
    }
    const std::int64_t backoff = av_rescale_q(1, AVRational{1, 1}, stream_->time_base);
    std::int64_t seekTarget = target;
    for (int attempt = 0;; ++attempt) {
        const std::int64_t streamStart = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
        if (attempt == seekAttempts || seekTarget <= streamStart) {
            seekToBeginning();
            return;
        }
        resetDecoding();
        atBeginning_ = false;
        // Demuxers without an index seek by timestamp, not to a keyframe.
        awaitingKeyframe_ = true;
        if (av_seek_frame(input_.get(), stream_->index, seekTarget, AVSEEK_FLAG_BACKWARD) < 0) {
            seekToBeginning();
            return;
        }
        // The keyframe found must give a frame at or before the target;
        // otherwise start earlier.
        if (decodeNext(next_, target) && next_.pts <= target) return;
        seekTarget = saturatedAdd(seekTarget, -(backoff << attempt));
    }
}

void VideoDecoder::decodeUpTo(std::int64_t target) {
    if (!current_.valid) {
        if (!next_.valid && !decodeNext(next_, target)) {
            // A seek past the last keyframe that decodes nothing: start over.
            if (atBeginning_) throw MediaLoadError("the video stream has no frames");
            seekToBeginning();
            if (!decodeNext(next_, target)) throw MediaLoadError("the video stream has no frames");
        }
        std::swap(current_, next_);
        next_.valid = false;
    }
    while (true) {
        if (!next_.valid && (endOfStream_ || !decodeNext(next_, target))) {
            throwIfCutShort(target);
            return;
        }
        if (next_.pts > target) return;
        std::swap(current_, next_);
        next_.valid = false;
    }
}

bool VideoDecoder::decodeNext(DecodedFrame& into, std::int64_t target) {
    while (true) {
        const int result = avcodec_receive_frame(decoder_.get(), into.frame.get());
        if (result == 0) {
            std::int64_t pts = into.frame->best_effort_timestamp;
            recent_.frameDecoded(*into.frame, pts);
            if (pts == AV_NOPTS_VALUE) pts = current_.valid ? current_.pts + 1 : 0;
            into.pts = pts;
            into.valid = true;
            if (atBeginning_) {
                firstPts_ = pts;
                atBeginning_ = false;
            }
            return true;
        }
        if (result == AVERROR_EOF) {
            recent_.streamEnded();
            endOfStream_ = true;
            into.valid = false;
            return false;
        }
        // Decoding that fails once the whole input was read: the file's data
        // stops in the middle of its last packet.
        if (result != AVERROR(EAGAIN) && endOfInput_) throwCutShort("decode: " + ffmpegErrorText(result));
        if (result != AVERROR(EAGAIN)) throwIfFailed(result, "decode");
        if (!sendNextPacket(target)) {
            recent_.streamEnded();
            endOfStream_ = true;
            into.valid = false;
            return false;
        }
    }
}

bool VideoDecoder::sendNextPacket(std::int64_t target) {
    if (endOfInput_) return false; // drained, yet the decoder asks for more: nothing will come
    while (true) {
        throwIfCancelled(stop_);
        const int read = av_read_frame(input_.get(), packet_.get());
        if (read == AVERROR_EOF || (read < 0 && avio_feof(input_->pb))) {
            endOfInput_ = true;
            throwIfFailed(avcodec_send_packet(decoder_.get(), nullptr), "decode");
            return true;
        }
        throwIfFailed(read, "read");
        if (packet_->stream_index != stream_->index ||
            (awaitingKeyframe_ && !(packet_->flags & AV_PKT_FLAG_KEY))) {
            av_packet_unref(packet_.get());
            continue;
        }
        awaitingKeyframe_ = false;
        // A frame nothing refers to, shown before a frame already sent that
        // is itself at or before the target, will not be asked for this
        // time; when recent frames are kept, a step back may ask for it next.
        const std::int64_t pts = packet_->pts;
        const bool skippable = pts != AV_NOPTS_VALUE && sentUpTo_ && pts < *sentUpTo_ && !recent_.enabled();
        decoder_->skip_frame = skippable ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        if (pts != AV_NOPTS_VALUE && pts <= target && (!sentUpTo_ || pts > *sentUpTo_)) sentUpTo_ = pts;
        recent_.packetSent(pts);
        const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (sent == AVERROR_INVALIDDATA) continue; // a damaged packet: decode on
        throwIfFailed(sent, "decode");
        return true;
    }
}

// The stream ended, with its last frame before `target`: past the last frame
// holds it, but only where the stream says it ends there too. Data that stops
// well before the length the stream states is a file cut short.
void VideoDecoder::throwIfCutShort(std::int64_t target) {
    if (!current_.valid || target <= current_.pts || stream_->duration == AV_NOPTS_VALUE) return;
    const std::int64_t start = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    const std::int64_t statedEnd = saturatedAdd(start, stream_->duration);
    const std::int64_t tolerance = av_rescale_q(1, AVRational{1, 2}, stream_->time_base);
    if (saturatedAdd(current_.pts, tolerance) >= statedEnd) return;
    char stated[32];
    std::snprintf(stated, sizeof stated, "%.2f",
                  av_q2d(stream_->time_base) * static_cast<double>(statedEnd - start));
    throwCutShort(std::string("the video data stops short of the ") + stated + " s the file states");
}

// Whichever frame was asked for, the failure is said where the data ends, so
// that a reader in order and one that jumped name one time.
void VideoDecoder::throwCutShort(const std::string& detail) {
    const double seconds = av_q2d(stream_->time_base) * static_cast<double>(dataEnd() - origin_);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    throw MediaCutShortError(seconds, detail + " (its data ends at " + text + " s)");
}

std::int64_t VideoDecoder::dataEnd() {
    if (dataEnd_) return *dataEnd_;
    resetDecoding();
    const std::int64_t start = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    std::int64_t end = start;
    if (av_seek_frame(input_.get(), stream_->index, start, AVSEEK_FLAG_BACKWARD) >= 0) {
        while (av_read_frame(input_.get(), packet_.get()) >= 0) {
            if (packet_->stream_index == stream_->index && packet_->pts != AV_NOPTS_VALUE &&
                !(packet_->flags & AV_PKT_FLAG_CORRUPT))
                end = std::max(end, packet_->pts);
            av_packet_unref(packet_.get());
            throwIfCancelled(stop_);
        }
    }
    dataEnd_ = end;
    seekToBeginning();
    return end;
}

void VideoDecoder::throwIfFailed(int result, const char* what) const {
    media::throwIfFailed(result, stop_, what);
}

} // namespace norvo::media
