#pragma once

#include <filesystem>
#include <string_view>

namespace norvo::media {

// A private folder for the scratch files of one job: `prefix` followed by a
// new upper-case UUID inside `parent`, created exclusively (nothing may exist
// at that path, not even a link) and readable by its owner only (mode 0700).
// Destroying the object removes the folder with everything in it, ignoring
// errors.
class ScratchFolder {
public:
    // Throws std::filesystem::filesystem_error when the folder cannot be made.
    ScratchFolder(const std::filesystem::path& parent, std::string_view prefix);
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace norvo::media
