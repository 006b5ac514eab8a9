#include "media/decode/MediaInput.h"

#include "media/ffmpeg/FFmpegLog.h"
#include "media/files/StoredPaths.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <array>
#include <memory>
#include <new>
#include <string_view>

namespace norvo::media {

namespace {

// Demuxers that read further inputs named inside the file, or network sessions.
constexpr std::array<std::string_view, 8> refusedDemuxers{"hls", "dash", "concat", "imf",
                                                          "sdp", "rtp",  "rtsp",   "sap"};

bool isRefusedDemuxer(const AVInputFormat& format) {
    const std::string_view names = format.name;
    std::size_t begin = 0;
    while (begin <= names.size()) {
        const std::size_t comma = std::min(names.find(',', begin), names.size());
        const std::string_view name = names.substr(begin, comma - begin);
        for (std::string_view refused : refusedDemuxers)
            if (name == refused) return true;
        begin = comma + 1;
    }
    return false;
}

std::string fileUrl(const std::filesystem::path& path) {
    return "file:" + path.string();
}

// The demuxer that will read the file, found from its first bytes and name.
const AVInputFormat* probeFormat(const std::filesystem::path& path, const std::stop_token& stop) {
    StopTokenInterrupt interrupt{stop};
    const AVIOInterruptCB callback{&StopTokenInterrupt::poll, &interrupt};
    Dictionary options;
    options.set("protocol_whitelist", "file");
    const std::string url = fileUrl(path);
    AVIOContext* rawIO = nullptr;
    throwIfFailed(avio_open2(&rawIO, url.c_str(), AVIO_FLAG_READ, &callback, options.address()), stop,
                  "open");
    IOContextPtr io(rawIO);
    const AVInputFormat* format = nullptr;
    throwIfFailed(av_probe_input_buffer2(io.get(), &format, url.c_str(), nullptr, 0, 0), stop, "probe");
    if (isRefusedDemuxer(*format)) throw MediaPathError(MediaPathError::Reason::unsupported, path);
    return format;
}

} // namespace

MediaPathError::MediaPathError(Reason reason, std::filesystem::path path)
    : std::runtime_error(reason == Reason::missingFile ? "no such file: " + path.string()
                                                       : "not a supported media file: " + path.string()),
      reason_(reason), path_(std::move(path)) {}

void throwIfFailed(int result, const std::stop_token& stop, const char* what) {
    if (result >= 0) return;
    // An interrupted read can surface as any error (a probe cut short reads as
    // invalid data), so once a stop was asked for, a failure is the stop.
    if (stop.stop_requested()) throw CancellationError();
    throw MediaLoadError(std::string(what) + ": " + ffmpegErrorText(result));
}

void checkRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty() || !isNameablePath(path.native()) || ::stat(path.c_str(), &info) != 0)
        throw MediaPathError(MediaPathError::Reason::missingFile, path);
    if (!S_ISREG(info.st_mode)) throw MediaPathError(MediaPathError::Reason::unsupported, path);
}

InputFormatPtr openMediaInput(const std::filesystem::path& path, std::stop_token stop) {
    throwIfCancelled(stop);
    checkRegularFile(path);
    silenceFFmpegLog();
    const AVInputFormat* format = probeFormat(path, stop);

    auto interrupt = std::make_unique<StopTokenInterrupt>(StopTokenInterrupt{stop});
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) throw std::bad_alloc();
    raw->interrupt_callback = {&StopTokenInterrupt::poll, interrupt.get()};
    Dictionary options;
    options.set("protocol_whitelist", "file");
    // On failure FFmpeg frees the context; the interrupt state is still ours.
    throwIfFailed(avformat_open_input(&raw, fileUrl(path).c_str(), format, options.address()), stop, "open");
    InputFormatPtr input(raw);
    static_cast<void>(interrupt.release()); // owned by the input from here on
    throwIfFailed(avformat_find_stream_info(input.get(), nullptr), stop, "read stream information");
    return input;
}

} // namespace norvo::media
