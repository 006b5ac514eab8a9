/*
 * Writes a cached movie only when nothing is at its name yet, going through a hidden work file
 * that place() moves into position.
 */
#include "engine/cache/CachedMovie.h"

#include "media/files/HiddenWorkFile.h"

namespace norvo::engine {

bool writeCachedMovie(const std::filesystem::path& cacheFile,
                      const std::function<void(const std::filesystem::path& workFile)>& write) {
    if (std::filesystem::exists(cacheFile)) return false;
    media::HiddenWorkFile work(cacheFile);
    write(work.path());
    return work.place();
}

} // namespace norvo::engine
