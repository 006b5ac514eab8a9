/*
 * Produces the pieces cache keys and cache file names are made of: number text, a file's
 * modification time and size as stat reports them, and the hashed file name.
 */
#include "engine/cache/CacheKeyText.h"

#include "media/files/Sha256.h"
#include "media/files/StoredPaths.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cmath>

namespace norvo::engine {

std::string numberText(double value) {
    // Non-finite values are handled first because the JSON writer cannot express them as numbers.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The JSON writer's form, so keys and the JSON inside them agree.
    return nlohmann::json(value).dump();
}

FileFacts fileFacts(const std::filesystem::path& path) {
    struct stat status {};
    // A path that cannot be named or a failed stat gives both facts empty instead of throwing.
    if (!media::isNameablePath(path.native()) || ::stat(path.c_str(), &status) != 0) return {};
    // Whole seconds plus the nanosecond part as a fraction of a second.
    return {static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9,
            static_cast<std::int64_t>(status.st_size)};
}

std::string cacheFileName(std::string_view key, std::string_view extension, std::string_view prefix) {
    return std::string(prefix) + media::sha256Hex(key) + std::string(extension);
}

} // namespace norvo::engine
