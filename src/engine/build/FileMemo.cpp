/*
 * Reads a path's stat record into the FileStamp that FileMemo compares to tell file versions
 * apart.
 */
#include "engine/build/FileMemo.h"

#include "media/files/StoredPaths.h"

#include <sys/stat.h>

namespace norvo::engine {

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat status {};
    // Checks run in order, so stat is never called on an empty or unnameable path. Because stat
    // follows symlinks, a link is stamped by its target.
    if (path.empty() || !media::isNameablePath(path.native()) || ::stat(path.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::int64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec),
                     static_cast<std::int64_t>(status.st_mtim.tv_nsec),
                     static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace norvo::engine
