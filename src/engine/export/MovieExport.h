#pragma once

#include "media/write/MovieWriter.h"

#include <filesystem>
#include <functional>
#include <stop_token>

namespace norvo::engine {

struct BuiltVideo;

// VideoComposer::exportMovie with a choice of how the picture is encoded: at
// the export preset's average bit rate, as every finished movie is, or as a
// near-lossless intermediate for a movie that a later export reads back.
void writeExportMovie(const BuiltVideo& built, const std::filesystem::path& destination,
                      const std::function<void(double)>& progress, std::stop_token stop,
                      media::H264RateControl rateControl);

} // namespace norvo::engine
