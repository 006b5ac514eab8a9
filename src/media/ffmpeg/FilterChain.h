#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

namespace norvo::media {

// Parses a filter chain description ("atempo=1.5,aformat=…") into `graph`
// between its source and sink filters, which the description names "in" and
// "out". Returns FFmpeg's result: negative when the description is refused.
int linkFilterChain(AVFilterGraph& graph, AVFilterContext& source, AVFilterContext& sink,
                    const char* description);

} // namespace norvo::media
