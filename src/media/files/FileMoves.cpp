#include "media/files/FileMoves.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace norvo::media {

namespace fs = std::filesystem;

bool moveNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the flag: a hard link fails just the same
        // when the name is taken, and the old name is dropped afterwards.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return true;
        }
        error = errno;
    }
    if (error == EEXIST) return false;
    throw fs::filesystem_error("The file could not be moved into place", from, to,
                               std::error_code(error, std::generic_category()));
}

} // namespace norvo::media
