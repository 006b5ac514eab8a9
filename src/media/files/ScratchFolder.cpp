#include "media/files/ScratchFolder.h"

#include "core/Uuid.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace norvo::media {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& parent, std::string_view prefix)
    : path_(parent / (std::string(prefix) + Uuid::random().toString())) {
    if (::mkdir(path_.c_str(), S_IRWXU) != 0)
        throw fs::filesystem_error("cannot create the scratch folder", path_,
                                   std::error_code(errno, std::generic_category()));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace norvo::media
