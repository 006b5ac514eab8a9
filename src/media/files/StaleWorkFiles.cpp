/*
 * Scans the direct entries of one folder and deletes those shaped like leftovers of interrupted
 * jobs once they are old enough. Names must match exactly, each entry's type is read without
 * following links, and any error only skips that entry or ends the scan.
 */
#include "media/files/StaleWorkFiles.h"

#include "core/values/Uuid.h"

#include <string>
#include <string_view>
#include <system_error>

namespace norvo::media {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t uuidLength = 36;

bool isUuid(std::string_view text) {
    return text.size() == uuidLength && Uuid::parse(text).has_value();
}

bool isHiddenWorkFileName(std::string_view name) {
    // A dot, a 36-character UUID and a four-byte extension: 41 bytes in all.
    if (name.size() != 1 + uuidLength + 4 || name.front() != '.') return false;
    const std::string_view extension = name.substr(1 + uuidLength);
    return (extension == ".mov" || extension == ".mp4") && isUuid(name.substr(1, uuidLength));
}

bool isScratchFolderName(std::string_view name) {
    constexpr std::string_view prefix = "work-";
    return name.starts_with(prefix) && isUuid(name.substr(prefix.size()));
}

} // namespace

void removeStaleWorkFiles(const fs::path& folder, std::chrono::hours age) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    // Only entries modified before this instant are removed: with 24 hours, one written 25 hours
    // ago goes and one written 23 hours ago stays.
    const auto cutoff = fs::file_time_type::clock::now() - age;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        // A failed step to the next entry ends the scan.
        if (error) return;
        const fs::path& path = entries->path();
        const std::string name = path.filename().string();
        const fs::file_status status = entries->symlink_status(error);
        if (error) continue;
        const bool workFile = fs::is_regular_file(status) && isHiddenWorkFileName(name);
        const bool scratchFolder = fs::is_directory(status) && isScratchFolderName(name);
        if (!workFile && !scratchFolder) continue;
        const fs::file_time_type modified = fs::last_write_time(path, error);
        if (error || modified >= cutoff) continue;
        if (workFile)
            fs::remove(path, error);
        else
            fs::remove_all(path, error);
    }
}

} // namespace norvo::media
