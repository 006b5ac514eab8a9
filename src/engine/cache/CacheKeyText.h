#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norvo::engine {

// A double as cache keys write it: the shortest decimal text that reads back
// as the same value, always with a fraction or an exponent ("1.0", "0.25",
// "1920.0", "1e-05"); "nan", "inf" and "-inf" for the values that are not
// finite.
std::string numberText(double value);

// The facts about a media file that invalidate its cached movies: the content
// modification time in seconds since 1970 and the size in bytes. Both are
// absent when the file cannot be examined.
struct FileFacts {
    std::optional<double> modificationTime;
    std::optional<std::int64_t> size;
};
FileFacts fileFacts(const std::filesystem::path& path);

// The name of a cached movie: an optional prefix, the SHA-256 digest of the
// key as 64 lower-case hexadecimal digits, and the extension (".mov").
std::string cacheFileName(std::string_view key, std::string_view extension, std::string_view prefix = {});

} // namespace norvo::engine
