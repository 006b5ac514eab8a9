#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <filesystem>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace norvo::media {

// Thrown for a media path refused before anything is opened: no file behind
// the path (this includes URLs such as "http://…" or "concat:…"), or a file
// that is not a regular file (a folder, a FIFO, a device). Also thrown, as
// `unsupported`, for a regular file whose format names other inputs to read
// (playlists, manifests, concatenation scripts).
class MediaPathError : public std::runtime_error {
public:
    enum class Reason { missingFile, unsupported };

    MediaPathError(Reason reason, std::filesystem::path path);

    Reason reason() const { return reason_; }
    const std::filesystem::path& path() const { return path_; }

private:
    Reason reason_;
    std::filesystem::path path_;
};

// Thrown when FFmpeg cannot open or read a media file; carries FFmpeg's text.
class MediaLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when a stream's data stops well before the length the file states
// (a file cut short): `dataEnd` is where its data ends, in seconds of the
// file's own timeline, whatever time was asked for.
class MediaCutShortError : public MediaLoadError {
public:
    MediaCutShortError(double dataEnd, const std::string& detail)
        : MediaLoadError(detail), dataEnd_(dataEnd) {}
    double dataEnd() const { return dataEnd_; }

private:
    double dataEnd_;
};

// Refuses, without opening anything, a path that is not an existing regular
// file; one the system cannot name (see `isNameablePath`) is missing without
// asking the system.
void checkRegularFile(const std::filesystem::path& path);

// Opens a local media file for demuxing with its stream information read.
// Only a regular file is opened, through FFmpeg's file protocol alone, and
// formats that read other inputs named in the file (HLS, DASH, concat, IMF,
// SDP/RTP/RTSP/SAP) are refused. Blocking reads of the returned input give up
// once `stop` fires. Throws MediaPathError, MediaLoadError or
// CancellationError.
InputFormatPtr openMediaInput(const std::filesystem::path& path, std::stop_token stop = {});

// Throws CancellationError for FFmpeg's interrupted result when `stop` fired,
// MediaLoadError with FFmpeg's text for any other negative result.
void throwIfFailed(int result, const std::stop_token& stop, const char* what);

} // namespace norvo::media
