#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <stop_token>

namespace norvo::media {

// Whether the data of an opened file's first video stream reaches the length
// the file states: the keyframe last before the stated end is sought, one
// frame is decoded from it, and the stream's packets after it are read (not
// decoded) to the end of the file. A file cut short, whose index still
// promises the whole length, fails. A file without a video stream, one that
// states no length (or only guesses it from its bit rate), and one that
// cannot seek, pass. Moves the input's read position. Throws
// CancellationError when `stop` fires.
bool reachesStatedEnd(AVFormatContext& input, const std::stop_token& stop = {});

} // namespace norvo::media
