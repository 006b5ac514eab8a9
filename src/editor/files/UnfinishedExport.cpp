/*
 * Records an export in progress, so that files it leaves behind can be cleaned up later. The
 * constructor creates a note named by the staging ID under a work lock and writes the staging
 * file's absolute path into it; the destructor deletes the note. `removeAbandoned` scans the notes
 * folder. For each note whose lock nobody holds, it deletes the staging file the note names, if
 * that file passes the checks, and then deletes the note. The note is empty between its creation
 * and the write, so another run may remove it in that window, which is why creation is retried.
 */
#include "editor/files/UnfinishedExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <system_error>

namespace norvo::editor {

namespace fs = std::filesystem;

namespace {

// Attempts at a note that another run's start-up takes for abandoned while it
// is being made (it finds the note empty and removes it).
constexpr int attempts = 4;

[[noreturn]] void failNote(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void writeNote(int fd, const std::string& text, const fs::path& note) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as EIO.
        if (count <= 0) failNote("cannot write the export note", note, count < 0 ? errno : EIO);
        written += static_cast<std::size_t>(count);
    }
}

// The note's text, when it is short enough to be a path.
std::optional<std::string> readNote(int fd) {
    // One byte more than a note may hold: a read that fills all 4097 bytes means the note is too
    // long and gives nothing.
    std::array<char, 4097> buffer{};
    std::size_t size = 0;
    while (size < buffer.size()) {
        // `pread` reads at an explicit offset, so the descriptor's file position does not matter.
        const ssize_t count =
            ::pread(fd, buffer.data() + size, buffer.size() - size, static_cast<off_t>(size));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        size += static_cast<std::size_t>(count);
    }
    if (size == buffer.size()) return std::nullopt;
    return std::string(buffer.data(), size);
}

// Whether `staging` can be the staging file of the export `id`: an absolute
// path to a hidden name that carries the ID ("." + name + "-" + ID +
// ".partial", then an extension or nothing).
bool isStagingPath(const fs::path& staging, const std::string& id) {
    if (!staging.is_absolute()) return false;
    const std::string name = staging.filename().string();
    const std::string mark = "-" + id + ".partial";
    const std::size_t at = name.rfind(mark);
    if (name.size() < 2 || name.front() != '.' || at == std::string::npos) return false;
    const std::size_t end = at + mark.size();
    // With ID `X`, ".film-X.partial" and ".film-X.partial.mov" pass. "film-X.partial" fails for
    // lack of the leading dot, and ".film-X.partialmov" fails because no "." follows the mark.
    return end == name.size() || name[end] == '.';
}

void removeOwnFile(const fs::path& path) {
    struct stat status {};
    // `lstat` does not follow links, so only a regular file owned by the effective user is
    // unlinked, never what a link points to.
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
        ::unlink(path.c_str());
}

} // namespace

UnfinishedExport::UnfinishedExport(const fs::path& folder, const Uuid& stagingID, const fs::path& staging)
    : note_(folder / stagingID.toString()) {
    // Throws `filesystem_error` if the folder cannot be made.
    fs::create_directories(folder);
    for (int attempt = 0; attempt < attempts && !lock_; ++attempt)
        lock_ = media::WorkLock::create(note_);
    // After four failed attempts, this throws with EEXIST.
    if (!lock_) failNote("cannot create the export note", note_, EEXIST);
    try {
        writeNote(lock_->descriptor(), fs::absolute(staging).string(), note_);
    } catch (const fs::filesystem_error&) {
        ::unlink(note_.c_str());
        throw;
    }
}

UnfinishedExport::~UnfinishedExport() {
    ::unlink(note_.c_str());
}

void UnfinishedExport::removeAbandoned(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    // An error while opening or advancing the listing ends the scan silently.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path note = entries->path();
        const std::optional<Uuid> id = Uuid::parse(note.filename().string());
        // The ID must print back to exactly the file name, so other files in the folder are
        // skipped.
        if (!id || id->toString() != note.filename().string()) continue;
        media::WorkLockAttempt held = media::WorkLock::takeUnheld(note);
        // A note whose lock is held by anyone, or could not be taken, belongs to a live export and
        // is skipped.
        if (held.holder != media::WorkLockAttempt::Holder::nobody) continue;
        if (const std::optional<std::string> staging = readNote(held.lock->descriptor()))
            if (isStagingPath(*staging, id->toString())) removeOwnFile(*staging);
        ::unlink(note.c_str());
    }
}

} // namespace norvo::editor
