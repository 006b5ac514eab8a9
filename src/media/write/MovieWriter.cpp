/*
 * Encodes pictures and optional stereo audio into an MP4 or QuickTime file with FFmpeg. The
 * constructor builds the container and opens the video encoder, the audio encoder when a bit rate
 * is set, and the output file, writing its header. Frames and audio then go through
 * avcodec_send_frame, and after each send every ready packet is moved into the muxer. Frames come
 * from per-track pools that reuse any frame the encoder has let go. finish flushes both encoders,
 * writes the trailer and closes the file; after a finish that succeeds, every append throws.
 */
#include "media/write/MovieWriter.h"

#include "media/ffmpeg/FFmpegLog.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace norvo::media {

namespace {

using Kind = MovieWriterError::Kind;

// x264's rate factor for near-lossless intermediates: finer than any export
// preset's bit rate, so that the final encode sees the picture as drawn.
constexpr double nearLosslessRateFactor = 10;

// Adds FFmpeg's text for the error code to the step, so the message names both.
[[noreturn]] void failMovieWrite(Kind kind, const std::string& step, int code) {
    throw MovieWriterError(kind, step + ": " + ffmpegErrorText(code));
}

// A display-matrix entry: 16.16 fixed point, saturated to the 32-bit range.
std::int32_t fixed16(double value) {
    // Saturates instead of overflowing: 1.0 gives 65536, 40000.0 gives 2147483647, and NaN fails
    // the first test and gives the minimum.
    const double scaled = std::round(value * 65536.0);
    if (!(scaled > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (scaled >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled);
}

bool isIdentity(const AffineTransform& t) {
    return t == AffineTransform::identity();
}

} // namespace

MovieWriter::MovieWriter(const std::filesystem::path& destination, const MovieWriterSettings& settings)
    : settings_(settings), packet_(makePacket()) {
    silenceFFmpegLog();
    AVFormatContext* context = nullptr;
    const char* format = settings.container == MovieContainer::mp4 ? "mp4" : "mov";
    // The container is picked by short name only; nothing is inferred from the destination's
    // extension.
    const int result = avformat_alloc_output_context2(&context, nullptr, format, nullptr);
    if (result < 0 || context == nullptr)
        failMovieWrite(Kind::cannotCreate, "The movie container could not be made", result);
    // output_ must hold the context before the encoders open, because openTrack reads its format
    // flags and adds streams to it.
    output_.reset(context);

    // Every stream is added before openOutput, since the header written there describes all
    // tracks.
    openVideoEncoder();
    if (settings.audioBitRate) openAudioEncoder();
    openOutput(destination);
}

MovieWriter::~MovieWriter() = default;

void MovieWriter::openVideoEncoder() {
    const bool h264 = settings_.codec == MovieVideoCodec::h264;
    const AVCodec* codec = avcodec_find_encoder_by_name(h264 ? "libx264" : "qtrle");
    if (codec == nullptr)
        throw MovieWriterError(Kind::inputRejected, h264 ? "No H.264 encoder is available."
                                                         : "No animation encoder is available.");
    if (settings_.width <= 0 || settings_.height <= 0 || settings_.framesPerSecond <= 0)
        throw MovieWriterError(Kind::inputRejected, "The movie's size or frame rate is not positive.");

    video_ = makeCodecContext(codec);
    AVCodecContext& encoder = *video_;
    encoder.width = settings_.width;
    encoder.height = settings_.height;
    // Timestamps count frames: at 30 fps, pts 45 is 1.5 s.
    encoder.time_base = AVRational{1, settings_.framesPerSecond};
    encoder.framerate = AVRational{settings_.framesPerSecond, 1};
    encoder.sample_aspect_ratio = AVRational{1, 1};
    if (h264) {
        encoder.pix_fmt = AV_PIX_FMT_YUV420P;
        // Near-lossless uses a constant rate factor with the fastest preset; the other modes set a
        // target average bit rate, and repeatedPicture also uses veryfast.
        if (settings_.rateControl == H264RateControl::nearLossless) {
            av_opt_set(encoder.priv_data, "preset", "ultrafast", 0);
            av_opt_set_double(encoder.priv_data, "crf", nearLosslessRateFactor, 0);
        } else {
            if (settings_.rateControl == H264RateControl::repeatedPicture)
                av_opt_set(encoder.priv_data, "preset", "veryfast", 0);
            encoder.bit_rate = settings_.averageBitRate;
        }
        // Tagged BT.709 video range, matching what MovieFrameConverter makes for yuv420p.
        encoder.color_primaries = AVCOL_PRI_BT709;
        encoder.color_trc = AVCOL_TRC_BT709;
        encoder.colorspace = AVCOL_SPC_BT709;
        encoder.color_range = AVCOL_RANGE_MPEG;
        encoder.thread_count = settings_.threadCount;
        av_opt_set(encoder.priv_data, "profile", "high", 0);
    } else {
        // The animation encoder takes ARGB, so alpha is kept.
        encoder.pix_fmt = AV_PIX_FMT_ARGB;
    }
    // openTrack opens the encoder first, so its settings are final before the stream copies them.
    // The time base set next is lcm(600, 48) = 1200 ticks per second at 48 fps, and 600 at 24 or
    // 25 fps.
    videoStream_ = openTrack(encoder, codec, "video");
    // A hint for the muxer: composition times (1/600 s) and frame times both
    // fall on this grid.
    videoStream_->time_base =
        AVRational{1, std::lcm(MediaTime::compositionTimescale, settings_.framesPerSecond)};
    videoStream_->avg_frame_rate = encoder.framerate;

    // The matrix is attached only when the transform is not the identity.
    if (!isIdentity(settings_.preferredTransform)) {
        const AffineTransform& t = settings_.preferredTransform;
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(videoStream_, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        if (matrix == nullptr) throw std::bad_alloc();
        // The same layout as the movie header's matrix: (a b u; c d v; tx ty w).
        matrix[0] = fixed16(t.a);
        matrix[1] = fixed16(t.b);
        matrix[2] = 0;
        matrix[3] = fixed16(t.c);
        matrix[4] = fixed16(t.d);
        matrix[5] = 0;
        matrix[6] = fixed16(t.tx);
        matrix[7] = fixed16(t.ty);
        // 1.0 in the 2.30 fixed point of the third column; the other entries are 16.16.
        matrix[8] = 1 << 30;
    }

    // The converter follows the encoder's pixel format: yuv420p for H.264, ARGB otherwise.
    converter_.configure(settings_.width, settings_.height, encoder.pix_fmt);
}

AVStream* MovieWriter::openTrack(AVCodecContext& encoder, const AVCodec* codec, const std::string& kind) {
    // The flag must be set before avcodec_open2 for the encoder to put its codec headers in
    // extradata, where such containers expect them.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(&encoder, codec, nullptr);
    if (opened < 0)
        failMovieWrite(Kind::inputRejected, "The " + kind + " encoder refused its settings", opened);
    AVStream* stream = avformat_new_stream(output_.get(), nullptr);
    if (stream == nullptr) throw std::bad_alloc();
    // Copies the opened encoder's parameters, extradata included, into the stream.
    const int copied = avcodec_parameters_from_context(stream->codecpar, &encoder);
    if (copied < 0)
        failMovieWrite(Kind::inputRejected, "The " + kind + " track could not be described", copied);
    return stream;
}

void MovieWriter::openAudioEncoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (codec == nullptr) throw MovieWriterError(Kind::inputRejected, "No AAC encoder is available.");
    audio_ = makeCodecContext(codec);
    AVCodecContext& encoder = *audio_;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.sample_rate = audioSampleRate;
    encoder.time_base = AVRational{1, audioSampleRate};
    encoder.bit_rate = *settings_.audioBitRate;
    // Stereo is fixed; appendAudio splits interleaved input into the two planes of FLTP frames in
    // this layout.
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(&encoder.ch_layout, &stereo) < 0) throw std::bad_alloc();
    audioStream_ = openTrack(encoder, codec, "audio");
    // Audio pts counts samples, so the stream uses the same 1/rate base.
    audioStream_->time_base = encoder.time_base;
}

void MovieWriter::openOutput(const std::filesystem::path& destination) {
    // Only the file protocol, so that no part of the path is read as a URL.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + std::filesystem::absolute(destination).string();
    const int opened = avio_open2(&output_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    // avio_open2 removes the options it used from the dictionary; whatever is left is freed here
    // whether opening worked or not.
    av_dict_free(&options);
    if (opened < 0) failMovieWrite(Kind::cannotCreate, "The movie file could not be created", opened);

    // The muxer may change each stream's time_base here, so writePacket reads it per packet.
    const int written = avformat_write_header(output_.get(), nullptr);
    if (written < 0) failMovieWrite(Kind::writing, "Writing the movie header failed", written);
}

AVFrame* MovieWriter::writableFrame(std::vector<FramePtr>& frames, const AVCodecContext& encoder) {
    // An encoder may keep a reference to a frame it was given (to compare the
    // next one with it); such frames are left alone until it lets go.
    for (auto& frame : frames)
        if (av_frame_is_writable(frame.get())) return frame.get();

    // No frame is free, so a new one with the encoder's picture size and format, or its audio
    // frame size, format, rate and layout, joins the pool; the pool grows only as far as the
    // encoder keeps frames.
    FramePtr frame = makeFrame();
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO) {
        frame->format = encoder.pix_fmt;
        frame->width = encoder.width;
        frame->height = encoder.height;
    } else {
        frame->format = encoder.sample_fmt;
        // For audio, nb_samples starts as the capacity; appendAudio resets it to 0 and counts up.
        frame->nb_samples = encoder.frame_size;
        frame->sample_rate = encoder.sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout) < 0) throw std::bad_alloc();
    }
    const int allocated = av_frame_get_buffer(frame.get(), 0);
    if (allocated < 0)
        failMovieWrite(Kind::frameAllocation, "A frame buffer could not be allocated", allocated);
    frames.push_back(std::move(frame));
    return frames.back().get();
}

void MovieWriter::appendFrame(const QImage& frame) {
    if (finished_) throw std::logic_error("The movie is already finished.");
    AVFrame* target = writableFrame(videoFrames_, *video_);
    converter_.convert(frame, *target);
    // pts is the frame's index in 1/fps units: index 4 at 25 fps is 0.16 s.
    target->pts = framesWritten_;
    encodeVideo(target);
    // Counted only after encoding succeeds, so a throw leaves the next frame's index unchanged.
    ++framesWritten_;
}

// Allocated on each call and not added to videoFrames_, so it belongs to the caller alone.
FramePtr MovieWriter::makeVideoFrame() const {
    FramePtr frame = makeFrame();
    frame->format = video_->pix_fmt;
    frame->width = video_->width;
    frame->height = video_->height;
    const int allocated = av_frame_get_buffer(frame.get(), 0);
    if (allocated < 0)
        failMovieWrite(Kind::frameAllocation, "A frame buffer could not be allocated", allocated);
    return frame;
}

// A separate converter configured like converter_, so pictures can be converted without using the
// writer's own.
MovieFrameConverter MovieWriter::makeFrameConverter() const {
    MovieFrameConverter converter;
    converter.configure(settings_.width, settings_.height, video_->pix_fmt);
    return converter;
}

void MovieWriter::appendFrame(AVFrame& frame) {
    if (finished_) throw std::logic_error("The movie is already finished.");
    // Checked here because this frame skips converter_, which checks QImages.
    if (frame.format != video_->pix_fmt || frame.width != video_->width || frame.height != video_->height)
        throw std::invalid_argument("A frame does not match the movie's size or pixel format.");
    // Any pts the caller set is replaced by the running frame count.
    frame.pts = framesWritten_;
    encodeVideo(&frame);
    ++framesWritten_;
}

void MovieWriter::appendRepeatedFrame(const QImage& frame, std::int64_t count, std::stop_token stop) {
    if (finished_) throw std::logic_error("The movie is already finished.");
    if (count <= 0) return;
    AVFrame* target = writableFrame(videoFrames_, *video_);
    // Converted once; the same buffers are then sent count times with rising pts, so count 3 from
    // frame 10 gives pts 10, 11 and 12.
    converter_.convert(frame, *target);
    for (std::int64_t k = 0; k < count; ++k) {
        // Checked before each frame, and framesWritten_ has counted every frame already sent.
        throwIfCancelled(stop);
        target->pts = framesWritten_;
        encodeVideo(target);
        ++framesWritten_;
    }
}

void MovieWriter::appendAudio(std::span<const float> interleavedStereo) {
    if (!audio_) throw std::logic_error("The movie has no audio track.");
    if (finished_) throw std::logic_error("The movie is already finished.");
    const int capacity = audio_->frame_size;
    std::size_t offset = 0;
    // Runs while a whole left and right pair remains; an odd float at the end of a call is
    // dropped, not kept. With a frame_size of 1024, 3000 floats make 1500 pairs: one full frame
    // goes out and 476 pairs wait in pendingAudio_.
    while (offset + 1 < interleavedStereo.size()) {
        if (pendingAudio_ == nullptr) {
            pendingAudio_ = writableFrame(audioFrames_, *audio_);
            // A pooled frame's nb_samples may hold its capacity or an earlier count, so it is
            // reset to count the samples filled.
            pendingAudio_->nb_samples = 0;
        }
        auto* left = reinterpret_cast<float*>(pendingAudio_->data[0]);
        auto* right = reinterpret_cast<float*>(pendingAudio_->data[1]);
        const std::size_t available = (interleavedStereo.size() - offset) / 2;
        const int filled = pendingAudio_->nb_samples;
        // take is at most the room left in the frame, so the copy never passes frame_size.
        const int take =
            static_cast<int>(std::min<std::size_t>(available, static_cast<std::size_t>(capacity - filled)));
        for (int i = 0; i < take; ++i) {
            left[filled + i] = interleavedStereo[offset + 2 * static_cast<std::size_t>(i)];
            right[filled + i] = interleavedStereo[offset + 2 * static_cast<std::size_t>(i) + 1];
        }
        pendingAudio_->nb_samples = filled + take;
        offset += 2 * static_cast<std::size_t>(take);
        // Only full frames are sent here; a partly filled one waits for more audio or for finish.
        if (pendingAudio_->nb_samples == capacity) sendPendingAudio();
    }
}

void MovieWriter::sendPendingAudio() {
    if (pendingAudio_ == nullptr || pendingAudio_->nb_samples == 0) return;
    AVFrame* frame = pendingAudio_;
    // Cleared before encoding, so if encoding throws, the next append starts a new frame instead
    // of resending this one.
    pendingAudio_ = nullptr;
    // Audio pts counts samples: after two frames of 1024, the third starts at 2048.
    frame->pts = audioSamplesSent_;
    audioSamplesSent_ += frame->nb_samples;
    encodeAudio(frame);
}

void MovieWriter::encodeVideo(AVFrame* frame) {
    // A null frame starts the flush, and its failure is reported as finishing rather than writing.
    const int sent = avcodec_send_frame(video_.get(), frame);
    if (sent < 0)
        failMovieWrite(frame ? Kind::writing : Kind::finishing, "Encoding a video frame failed", sent);
    // Any packets the encoder has ready are written right away.
    drain(*video_, *videoStream_, true);
}

void MovieWriter::encodeAudio(AVFrame* frame) {
    const int sent = avcodec_send_frame(audio_.get(), frame);
    if (sent < 0) failMovieWrite(frame ? Kind::writing : Kind::finishing, "Encoding audio failed", sent);
    drain(*audio_, *audioStream_, false);
}

void MovieWriter::drain(AVCodecContext& encoder, AVStream& stream, bool video) {
    for (;;) {
        const int received = avcodec_receive_packet(&encoder, packet_.get());
        // EAGAIN means the encoder needs more input and EOF means a flush has returned everything;
        // both end this round normally.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        if (received < 0)
            failMovieWrite(Kind::writing, video ? "Encoding a video frame failed" : "Encoding audio failed",
                           received);
        // packet_ is reused; av_interleaved_write_frame takes over its data and leaves it blank
        // for the next receive.
        writePacket(*packet_, encoder, stream, video);
    }
}

void MovieWriter::writePacket(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream, bool video) {
    packet.stream_index = stream.index;
    if (video) {
        // Every frame lasts 1 / fps, except that none reaches past the end.
        std::int64_t duration = av_rescale_q(1, encoder.time_base, stream.time_base);
        // The duration is trimmed only when an end time is set. At 24 fps in 1/600, a frame lasts
        // 25 ticks; with an end of 10.02 s (6012 ticks), the frame at 10 s (6000) lasts 12, and
        // the clamp keeps at least 1 tick.
        if (settings_.end) {
            const std::int64_t pts = av_rescale_q(packet.pts, encoder.time_base, stream.time_base);
            const std::int64_t end = av_rescale_q(
                settings_.end->value(), AVRational{1, settings_.end->timescale()}, stream.time_base);
            duration = std::clamp<std::int64_t>(end - pts, 1, std::max<std::int64_t>(duration, 1));
        }
        // Rescaled after the duration math, which read pts in encoder units; the duration set
        // below is already in stream units.
        av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
        packet.duration = duration;
    } else {
        // Audio keeps the encoder's packet durations, rescaled with the timestamps.
        av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    }
    const int written = av_interleaved_write_frame(output_.get(), &packet);
    if (written < 0) failMovieWrite(Kind::writing, "Writing to the movie file failed", written);
}

void MovieWriter::finish() {
    if (finished_) return;
    // The short pending frame goes in before the audio flush, so its samples reach the file.
    if (audio_) {
        sendPendingAudio();
        encodeAudio(nullptr);
    }
    encodeVideo(nullptr);
    // The trailer comes after both flushes, so every packet has reached the muxer.
    const int trailer = av_write_trailer(output_.get());
    if (trailer < 0) failMovieWrite(Kind::finishing, "Finishing the movie failed", trailer);
    const int closed = avio_closep(&output_->pb);
    if (closed < 0) failMovieWrite(Kind::finishing, "Closing the movie file failed", closed);
    // Set only after every step succeeded.
    finished_ = true;
}

} // namespace norvo::media
