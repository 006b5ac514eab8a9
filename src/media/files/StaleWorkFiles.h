#pragma once

#include <chrono>
#include <filesystem>

namespace norvo::media {

// Removes what a job that crashed left in a cache folder: hidden work files
// ("." + UUID + ".mov" or ".mp4", see HiddenWorkFile) and scratch folders
// ("work-" + UUID, see ScratchFolder) last modified more than `age` ago.
// Nothing else is touched, links are never followed, and every error is
// ignored: a folder that does not exist has nothing to remove.
void removeStaleWorkFiles(const std::filesystem::path& folder,
                          std::chrono::hours age = std::chrono::hours(24));

} // namespace norvo::media
