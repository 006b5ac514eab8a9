#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace norvo::engine {

// What tells one version of a file from another: its size, its modification
// time to the nanosecond and the file itself (device and inode), so that a
// file rewritten or replaced under the same name reads as a new version.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a regular file; none for a path with nothing behind it or
// anything else (a folder, a device).
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

// Values learnt from files, kept per path for as long as the file keeps its
// stamp, so that a file many scenes share is read once and not again until it
// changes. Only what `compute` returns is kept: what it throws is thrown to
// every caller, and a path that is not a regular file is never kept. Two
// threads asking for the same new file may both compute it. Beyond
// `capacity` paths everything kept is dropped. Safe to use from several
// threads at once.
template <class Value> class FileMemo {
public:
    explicit FileMemo(std::size_t capacity) : capacity_(capacity) {}

    template <class Compute> Value get(const std::filesystem::path& path, Compute&& compute) {
        // The stamp is taken before reading, so a file that changes while it
        // is read is read again next time.
        const std::optional<FileStamp> stamp = fileStamp(path);
        if (!stamp) return compute();
        {
            const std::lock_guard lock(mutex_);
            const auto kept = entries_.find(path.native());
            if (kept != entries_.end() && kept->second.first == *stamp) return kept->second.second;
        }
        Value value = compute();
        const std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_) entries_.clear();
        entries_.insert_or_assign(path.native(), std::pair(*stamp, value));
        return value;
    }

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::pair<FileStamp, Value>> entries_;
};

} // namespace norvo::engine
