#pragma once

// Reads a written movie back in the test process (FFmpeg's demuxer and our
// decoder), which is much quicker than starting the command-line tools, and
// makes small source movies with the media layer's own writer.

#include "media/composition/MediaTime.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/write/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace norvo::testing {

struct MovieReadBack {
    std::string videoCodec; // FFmpeg's codec name: "h264", "qtrle", …
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    media::VideoStreamFacts video;
    bool hasAudio = false;
    std::vector<media::MediaTime> frameTimes; // every video frame's start, in presentation order
    double videoDuration = 0;                 // seconds, as the video track states it
};

inline MovieReadBack readBack(const std::filesystem::path& movie) {
    const media::InputFormatPtr input = media::openMediaInput(movie);
    const media::MediaFacts facts = media::mediaFacts(*input);
    MovieReadBack result;
    result.hasAudio = facts.audio.has_value();
    if (!facts.video) return result;
    result.video = *facts.video;
    const AVStream& stream = *input->streams[result.video.streamIndex];
    result.videoCodec = avcodec_get_name(stream.codecpar->codec_id);
    result.pixelFormat = static_cast<AVPixelFormat>(stream.codecpar->format);
    result.videoDuration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    const media::PacketPtr packet = media::makePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == result.video.streamIndex)
            result.frameTimes.emplace_back(packet->pts * stream.time_base.num, stream.time_base.den);
        av_packet_unref(packet.get());
    }
    std::sort(result.frameTimes.begin(), result.frameTimes.end());
    return result;
}

// Writes a movie of `count` frames at `fps` whose frame k is `picture(k)`.
inline void writeSourceMovie(const std::filesystem::path& path, media::MovieWriterSettings settings,
                             int count, const std::function<QImage(int)>& picture) {
    media::MovieWriter writer(path, settings);
    for (int k = 0; k < count; ++k)
        writer.appendFrame(picture(k));
    writer.finish();
}

// A flat picture of premultiplied 32-bit ARGB.
inline QImage flatPicture(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A mono 16-bit PCM WAV file of silence, `seconds` long at 48 kHz.
inline void writeSilentWav(const std::filesystem::path& path, double seconds) {
    const auto samples = static_cast<std::uint32_t>(seconds * 48000);
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(48000);     // sample rate
    u32(48000 * 2); // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

} // namespace norvo::testing
