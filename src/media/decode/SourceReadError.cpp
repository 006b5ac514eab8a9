/*
 * Keeps the file and, when known, the seconds where reading failed; the detail becomes what()
 * through MediaLoadError.
 */
#include "media/decode/SourceReadError.h"

#include <utility>

namespace norvo::media {

SourceReadError::SourceReadError(std::filesystem::path file, std::optional<double> seconds,
                                 const std::string& detail)
    : MediaLoadError(detail), file_(std::move(file)), seconds_(seconds) {}

} // namespace norvo::media
