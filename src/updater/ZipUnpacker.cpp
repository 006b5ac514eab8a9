/*
 * Unpacks a zip archive with libarchive into a new folder, refusing anything that could leave it
 * or exceed the limits. unpackZip reads the headers in order and hands each entry to Unpacker,
 * which takes only regular files and folders with relative names, counts entries and bytes against
 * UnpackLimits and writes files with pwrite at the offsets libarchive gives; folder modes come
 * last, in finish. A refusal throws NorvoSelfUpdaterFailure with unpack and a stop throws
 * InstallStopped, without removing what was already written.
 */
#include "updater/ZipUnpacker.h"

#include "updater/NorvoSelfUpdaterError.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace norvo::updater {

namespace {

struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveFree>;

// Closes on scope exit unless close() already did; close() leaves -1, so the destructor does not
// close twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports a failed write.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

[[noreturn]] void refuse() {
    throw NorvoSelfUpdaterFailure(NorvoSelfUpdaterError::unpack);
}

// The parts of an entry's name, or a refusal when it could leave the folder.
std::vector<std::string> safeParts(const char* name) {
    // Empty and absolute names are refused, as is any ".." part, while "." and empty parts are
    // dropped: "a//./b/" gives a and b, "a/../b" is refused, and "./" leaves no part and is
    // refused.
    if (!name || *name == '\0' || *name == '/') refuse();
    std::vector<std::string> parts;
    const std::string text(name);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part == "..") refuse();
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) refuse();
    return parts;
}

// Makes the folder at `path` unless a folder (not a link) is already there.
void makeFolder(const std::filesystem::path& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0) return;
    struct stat facts {};
    // An existing entry is kept only when lstat shows a real folder, so no link can redirect later
    // writes.
    if (errno != EEXIST || ::lstat(path.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) refuse();
}

// Keeps the permission bits and drops world write: 0777 gives 0775, and setuid, setgid and sticky
// bits are lost.
mode_t safeMode(mode_t mode) {
    return mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
}

class Unpacker {
public:
    Unpacker(const std::filesystem::path& destination, const UnpackLimits& limits, std::stop_token stop)
        : destination_(destination), limits_(limits), stop_(std::move(stop)) {}

    void entry(archive* reader, archive_entry* entry) {
        checkStop();
        // Counted before any other check, so folders and refused entries count toward the limit
        // too.
        if (++entries_ > limits_.maximumEntries) refuse();
        const auto type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) ||
            (type != AE_IFREG && type != AE_IFDIR))
            refuse();
        const auto parts = safeParts(archive_entry_pathname(entry));
        std::filesystem::path path = destination_;
        // Parents are made with 0755 as needed; a later folder entry for one of them finds it
        // there and only records its mode.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            path /= parts[i];
            makeFolder(path, 0755);
        }
        path /= parts.back();
        const mode_t mode = safeMode(archive_entry_perm(entry));
        if (type == AE_IFDIR) {
            makeFolder(path, 0700);
            // Owner read, write and search are always added, so the folder stays usable by this
            // user.
            folders_.push_back({path, mode | S_IRWXU});
            return;
        }
        writeFile(reader, path, mode);
    }

    // Folders get their own modes last, so that a read-only one can be filled.
    void finish() const {
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
            if (::chmod(it->first.c_str(), it->second) != 0) refuse();
    }

private:
    void checkStop() const {
        if (stop_.stop_requested()) throw InstallStopped();
    }

    void writeFile(archive* reader, const std::filesystem::path& path, mode_t mode) {
        // O_EXCL with O_NOFOLLOW refuses a name that already exists or is a link, so a duplicate
        // entry cannot overwrite a file; 0600 keeps it private until fchmod.
        FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) refuse();
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        std::uint64_t end = 0;
        for (;;) {
            const int status = archive_read_data_block(reader, &block, &size, &offset);
            if (status == ARCHIVE_EOF) break;
            // A negative offset is refused before it is made unsigned.
            if (status != ARCHIVE_OK || offset < 0) refuse();
            checkStop();
            const auto position = static_cast<std::uint64_t>(offset);
            // Holes count as written: they take room once the file is copied.
            if (position + size > end) {
                written_ += position + size - end;
                end = position + size;
            }
            if (written_ > limits_.maximumBytes) refuse();
            // pwrite may write less than asked; the loop goes on from where it stopped, and zero
            // or an error refuses.
            for (std::size_t done = 0; done < size;) {
                const ssize_t count = ::pwrite(file.get(), static_cast<const char*>(block) + done,
                                               size - done, static_cast<off_t>(position + done));
                if (count <= 0) refuse();
                done += static_cast<std::size_t>(count);
            }
        }
        // ftruncate extends a file whose last part is a hole, which pwrite alone leaves short; the
        // close is checked because some file systems report write errors only there.
        if (::ftruncate(file.get(), static_cast<off_t>(end)) != 0 || ::fchmod(file.get(), mode) != 0 ||
            !file.close())
            refuse();
    }

    std::filesystem::path destination_;
    UnpackLimits limits_;
    std::stop_token stop_;
    std::uint64_t entries_ = 0;
    std::uint64_t written_ = 0;
    std::vector<std::pair<std::filesystem::path, mode_t>> folders_;
};

} // namespace

void unpackZip(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
               const UnpackLimits& limits, std::stop_token stop) {
    // The seekable zip reader works from the archive's central directory; 1 << 16 is the block
    // size for reading the file.
    const Reader reader(archive_read_new());
    if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK ||
        archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK)
        refuse();
    // mkdir fails when the destination exists, so unpacking always starts in a folder made here.
    if (::mkdir(destination.c_str(), 0700) != 0) refuse();
    Unpacker unpacker(destination, limits, std::move(stop));
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) refuse();
        unpacker.entry(reader.get(), entry);
    }
    // Runs only after the last entry, so folders stay owner-only while files are written into
    // them.
    unpacker.finish();
}

} // namespace norvo::updater
