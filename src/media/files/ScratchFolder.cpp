#include "media/files/ScratchFolder.h"

#include "core/values/Uuid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace norvo::media {

namespace fs = std::filesystem;

namespace {

// Fresh names tried when another run's start-up clears a folder away as it is
// being made.
constexpr int namesTried = 8;

bool isScratchName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    const std::string_view rest = name.substr(prefix.size());
    return rest.size() == 36 && Uuid::parse(rest).has_value();
}

bool isOwnFolder(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

// The lock of an abandoned folder, taken: its lock file's when nobody holds
// it, or a new one when there is none (a run that ended before it made one,
// or one making it right now, which then finds the name taken and moves on).
std::optional<WorkLock> claimAbandoned(const fs::path& folder) {
    const fs::path lockFile = folder / ScratchFolder::lockFileName;
    for (int attempt = 0; attempt < 4; ++attempt) {
        WorkLockAttempt held = WorkLock::takeUnheld(lockFile);
        if (held.holder == WorkLockAttempt::Holder::nobody) return std::move(held.lock);
        if (held.holder == WorkLockAttempt::Holder::someone) return std::nullopt;
        if (std::optional<WorkLock> made = WorkLock::create(lockFile)) return made;
    }
    return std::nullopt;
}

} // namespace

ScratchFolder::ScratchFolder(const fs::path& parent, std::string_view prefix) {
    for (int attempt = 1;; ++attempt) {
        path_ = parent / (std::string(prefix) + Uuid::random().toString());
        if (::mkdir(path_.c_str(), S_IRWXU) != 0)
            throw fs::filesystem_error("cannot create the scratch folder", path_,
                                       std::error_code(errno, std::generic_category()));
        try {
            lock_ = WorkLock::create(path_ / lockFileName);
        } catch (const fs::filesystem_error&) {
            ::rmdir(path_.c_str());
            throw;
        }
        if (lock_) return;
        // Taken over by another run as abandoned: that run removes it.
        if (attempt == namesTried)
            throw fs::filesystem_error("cannot keep a scratch folder", path_,
                                       std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::removeAbandoned(const fs::path& parent, std::string_view prefix) {
    std::error_code error;
    fs::directory_iterator entries(parent, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path folder = entries->path();
        if (!isScratchName(folder.filename().string(), prefix) || !isOwnFolder(folder)) continue;
        try {
            if (const std::optional<WorkLock> lock = claimAbandoned(folder)) {
                std::error_code ignored;
                fs::remove_all(folder, ignored);
            }
        } catch (const fs::filesystem_error&) {
        }
    }
}

} // namespace norvo::media
