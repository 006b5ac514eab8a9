#pragma once

namespace norvo::media {

// Turns FFmpeg's own console messages off for the whole process (encoders
// print statistics, demuxers print warnings). Errors reach the user through
// the media layer's exceptions instead. Safe to call from any thread, any
// number of times.
void silenceFFmpegLog();

} // namespace norvo::media
