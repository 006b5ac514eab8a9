#pragma once

#include "media/decode/MediaInput.h"

#include <filesystem>
#include <stop_token>

namespace norvo::engine {

// Opens the media file at `file` for reading. A path the media layer refuses
// and a file FFmpeg cannot open at all (an empty file, text) fail as the
// engine's own errors naming the file: missingFile or unsupported, never in
// FFmpeg's words. Cancellation passes through.
media::InputFormatPtr openSourceFile(const std::filesystem::path& file, const std::stop_token& stop);

} // namespace norvo::engine
