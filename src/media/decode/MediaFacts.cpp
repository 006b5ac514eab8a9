/*
 * Gathers from an opened FFmpeg input the first usable video and audio streams and the file's
 * duration and start time. firstStream picks each stream. The video stream's codec parameters,
 * display-matrix side data, time base and frame rate become VideoStreamFacts. From the audio
 * stream only the sample rate and channel count are taken. File-level times are converted from
 * AV_TIME_BASE units to seconds.
 */
#include "media/decode/MediaFacts.h"

#include "media/ffmpeg/FFmpegColor.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdint>
#include <limits>

namespace norvo::media {

namespace {

int firstStream(const AVFormatContext& input, AVMediaType type) {
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream& stream = *input.streams[i];
        if (stream.codecpar->codec_type != type) continue;
        // Cover art is stored as a one-picture video stream; skipping it means a music file with
        // only artwork reports no video.
        if (type == AVMEDIA_TYPE_VIDEO && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
        return static_cast<int>(i);
    }
    return -1;
}

AffineTransform displayMatrixTransform(const AVStream& stream) {
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (data == nullptr) return AffineTransform::identity();
    // Nine 32-bit values, row-major; a, b, c, d, tx, ty are 16.16 fixed point.
    const auto* matrix = reinterpret_cast<const std::int32_t*>(data);
    // In 16.16 fixed point, 65536 is 1.0, so a raw -65536 becomes -1.0.
    const auto fixed = [](std::int32_t value) { return value / 65536.0; };
    // Entries 2, 5 and 8 hold the projective column (u, v, w), which an affine transform leaves
    // out.
    return {fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]),
            fixed(matrix[4]), fixed(matrix[6]), fixed(matrix[7])};
}

int bitsPerComponent(const AVCodecParameters& parameters) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
    // The first component's depth stands for the whole picture, e.g. 10 for a 10-bit 4:2:0 format;
    // without a known pixel format the raw sample bits are used, then 8.
    if (descriptor != nullptr && descriptor->nb_components > 0) return descriptor->comp[0].depth;
    return parameters.bits_per_raw_sample > 0 ? parameters.bits_per_raw_sample : 8;
}

} // namespace

int firstVideoStream(const AVFormatContext& input) {
    return firstStream(input, AVMEDIA_TYPE_VIDEO);
}

int firstAudioStream(const AVFormatContext& input) {
    return firstStream(input, AVMEDIA_TYPE_AUDIO);
}

VideoStreamFacts videoStreamFacts(const AVStream& stream) {
    const AVCodecParameters& parameters = *stream.codecpar;
    VideoStreamFacts facts;
    facts.streamIndex = stream.index;
    facts.width = parameters.width;
    facts.height = parameters.height;
    facts.preferredTransform = displayMatrixTransform(stream);
    facts.color = {fromFFmpeg(parameters.color_primaries), fromFFmpeg(parameters.color_trc),
                   fromFFmpeg(parameters.color_space), fromFFmpeg(parameters.color_range),
                   bitsPerComponent(parameters)};
    facts.timeBase = {stream.time_base.num, stream.time_base.den};
    // avg_frame_rate is preferred; when its numerator is 0 (no average known), r_frame_rate is
    // taken instead.
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    facts.frameRate = {rate.num, rate.den};
    return facts;
}

MediaFacts mediaFacts(const AVFormatContext& input) {
    MediaFacts facts;
    if (const int video = firstVideoStream(input); video >= 0)
        facts.video = videoStreamFacts(*input.streams[video]);
    if (const int audio = firstAudioStream(input); audio >= 0) {
        const AVCodecParameters& parameters = *input.streams[audio]->codecpar;
        facts.audio = AudioStreamFacts{audio, parameters.sample_rate, parameters.ch_layout.nb_channels};
    }
    // AV_TIME_BASE counts microseconds, so a duration of 2500000 gives 2.5 s.
    facts.duration = input.duration != AV_NOPTS_VALUE ? static_cast<double>(input.duration) / AV_TIME_BASE
                                                      : std::numeric_limits<double>::quiet_NaN();
    facts.startTime =
        input.start_time != AV_NOPTS_VALUE ? static_cast<double>(input.start_time) / AV_TIME_BASE : 0;
    return facts;
}

} // namespace norvo::media
