#pragma once

#include "media/files/WorkLock.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace norvo::media {

// A private folder for the scratch files of one job: `prefix` followed by a
// new upper-case UUID inside `parent`, created exclusively (nothing may exist
// at that path, not even a link) and readable by its owner only (mode 0700).
// While the object lives it holds the lock of the folder's lock file
// (lockFileName, see WorkLock), which tells other runs the folder is in use.
// Destroying the object removes the folder with everything in it, ignoring
// errors.
class ScratchFolder {
public:
    static constexpr const char* lockFileName = ".in-use";

    // Throws std::filesystem::filesystem_error when the folder cannot be made.
    ScratchFolder(const std::filesystem::path& parent, std::string_view prefix);
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Removes the folders named `prefix` + UUID in `parent` that belong to
    // this user and whose lock nobody holds: left by a run that ended
    // without removing them (a crash, a kill). Folders in use by a running
    // job of any process stay. Links are never followed; errors are ignored.
    static void removeAbandoned(const std::filesystem::path& parent, std::string_view prefix);

private:
    std::filesystem::path path_;
    std::optional<WorkLock> lock_;
};

} // namespace norvo::media
