/*
 * Work is written to a hidden sibling of the final path and later moved there without replacing
 * anything; unless place() ran, the destructor deletes the hidden file.
 */
#include "media/files/HiddenWorkFile.h"

#include "core/values/Uuid.h"
#include "media/files/FileMoves.h"

#include <system_error>

namespace norvo::media {

namespace fs = std::filesystem;

HiddenWorkFile::HiddenWorkFile(fs::path finalPath)
    : finalPath_(std::move(finalPath)),
      path_(finalPath_.parent_path() / ("." + Uuid::random().toString() + finalPath_.extension().string())) {}

HiddenWorkFile::~HiddenWorkFile() {
    if (placed_) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
}

bool HiddenWorkFile::place() {
    const bool moved = moveNoReplace(path_, finalPath_);
    if (!moved) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    placed_ = true;
    return moved;
}

} // namespace norvo::media
