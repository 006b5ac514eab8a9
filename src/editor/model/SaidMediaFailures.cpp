#include "editor/model/SaidMediaFailures.h"

#include "editor/model/MediaFailure.h"
#include "media/files/StoredPaths.h"

#include <string>

#include <sys/stat.h>

namespace norvo::editor {

namespace {

// The path with what lies behind it now: nothing, or one version of a file.
std::string fileState(std::string_view path) {
    struct stat info {};
    // A path the system cannot name is always missing, and is not handed to
    // it (nor converted: it can be as long as the project file).
    if (!media::isNameablePath(path) || ::stat(std::string(path).c_str(), &info) != 0)
        return std::string(path) + "\n(missing)";
    return std::string(path) + "\n" + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec);
}

} // namespace

bool SaidMediaFailures::tellOnce(const MediaFailure& failure) {
    return told_.insert(fileState(failure.path.toStdString())).second;
}

void SaidMediaFailures::noteMissing(std::string_view path) {
    told_.insert(fileState(path));
}

void SaidMediaFailures::forget() {
    told_.clear();
}

} // namespace norvo::editor
