#pragma once

#include <filesystem>
#include <functional>

namespace norvo::engine {

// Makes sure a movie exists under its content-derived name `cacheFile`. A
// file already there is used as it is. Otherwise `write` makes the movie under
// a hidden name in the same folder, which is then moved to `cacheFile`; when
// another job has put the same file there meanwhile, the hidden copy is
// removed and the file in place is used. A failed or cancelled `write` leaves
// no file behind. Returns true when this call wrote the file in place.
bool writeCachedMovie(const std::filesystem::path& cacheFile,
                      const std::function<void(const std::filesystem::path& workFile)>& write);

} // namespace norvo::engine
