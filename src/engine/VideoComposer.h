#pragma once

#include "core/Presets.h"

#include <filesystem>
#include <stop_token>

namespace norvo::media {
struct VideoColor;
}

namespace norvo::engine {

// What a file is, as the editor needs to know it before adding it.
struct MediaInspection {
    MediaKind kind = MediaKind::video;
    double duration = 0; // seconds: 3 for a picture
    bool isHDR = false;

    friend bool operator==(const MediaInspection&, const MediaInspection&) = default;
};

// The composition and export engine. It keeps nothing between calls: make a
// fresh one for each job and discard it when the call returns.
class VideoComposer {
public:
    // Whether `file` is a photo or a video, how long it lasts and whether its
    // picture is high dynamic range. A file that opens as a picture (by its
    // content, whatever its extension) is ("image", 3 s, not HDR); otherwise
    // its first video stream that is not cover art decides, and its length
    // is at least 0.05 s. Raises VideoComposerError (missingFile for a path
    // with no file behind it, unsupported for a file that is not a regular
    // file, names other inputs, or has no video stream), media::MediaLoadError
    // when FFmpeg cannot read the file, or media::CancellationError.
    MediaInspection inspect(const std::filesystem::path& file, std::stop_token stop = {}) const;

private:
    static bool isHDR(const media::VideoColor& color);
};

} // namespace norvo::engine
