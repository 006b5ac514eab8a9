#include "media/decode/MediaCompleteness.h"

#include "media/decode/MediaFacts.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <optional>

namespace norvo::media {

namespace {

// How far short of the stated end the last packet may stop: containers round
// their durations, and some state the longest stream's.
constexpr AVRational endTolerance{1, 2};

// The stated end of `stream` in its own ticks, or none.
std::optional<std::int64_t> statedEnd(const AVFormatContext& input, const AVStream& stream) {
    // A length guessed from the bit rate promises nothing.
    if (input.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return std::nullopt;
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) return start + stream.duration;
    if (input.duration == AV_NOPTS_VALUE || input.duration <= 0) return std::nullopt;
    const std::int64_t fileStart = input.start_time == AV_NOPTS_VALUE ? 0 : input.start_time;
    return av_rescale_q(fileStart + input.duration, AV_TIME_BASE_Q, stream.time_base);
}

// A decoder for `stream`, or null when there is none.
CodecContextPtr openDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    CodecContextPtr decoder = makeCodecContext(codec);
    if (avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return nullptr;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

} // namespace

bool reachesStatedEnd(AVFormatContext& input, const std::stop_token& stop) {
    const int index = firstVideoStream(input);
    if (index < 0) return true;
    AVStream& stream = *input.streams[index];
    const std::optional<std::int64_t> end = statedEnd(input, stream);
    if (!end) return true;
    CodecContextPtr decoder = openDecoder(stream);
    if (!decoder) return false;
    for (unsigned i = 0; i < input.nb_streams; ++i)
        input.streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    // A file that cannot seek cannot be checked this cheaply: it passes.
    if (av_seek_frame(&input, index, *end, AVSEEK_FLAG_BACKWARD) < 0) return true;

    const PacketPtr packet = makePacket();
    const FramePtr frame = makeFrame();
    bool decoded = false;
    bool keyframeSeen = false;
    std::int64_t reached = AV_NOPTS_VALUE;
    while (true) {
        throwIfCancelled(stop);
        const int read = av_read_frame(&input, packet.get());
        if (read < 0) {
            // Only the end of the file ends reading well; anything else is damage.
            if (read != AVERROR_EOF && !(input.pb != nullptr && avio_feof(input.pb))) return false;
            break;
        }
        if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        keyframeSeen = keyframeSeen || (packet->flags & AV_PKT_FLAG_KEY) != 0;
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE)
            reached = std::max(reached, pts + std::max<std::int64_t>(packet->duration, 0));
        if (!decoded && keyframeSeen && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            decoded = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
        av_packet_unref(packet.get());
    }
    if (!decoded && keyframeSeen && avcodec_send_packet(decoder.get(), nullptr) >= 0)
        decoded = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
    if (!decoded || reached == AV_NOPTS_VALUE) return false;
    const std::int64_t tolerance = av_rescale_q(1, endTolerance, stream.time_base);
    return reached >= *end - tolerance;
}

} // namespace norvo::media
