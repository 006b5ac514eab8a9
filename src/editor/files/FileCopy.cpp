#include "editor/files/FileCopy.h"

#include "editor/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>
#include <vector>

namespace norvo::editor {

namespace fs = std::filesystem;

namespace {

// Enough to keep the disk busy when the kernel cannot copy by itself.
constexpr std::size_t bufferSize = 1 << 20;

std::string quoted(const fs::path& path) {
    return "\u201C" + path.filename().string() + "\u201D";
}

[[noreturn]] void failCopy(const fs::path& source, int error) {
    throw FileCopyError(quoted(source) + " could not be copied: " +
                        std::error_code(error, std::generic_category()).message() + ".");
}

// Writes all of `count` bytes; false with errno set when writing fails.
bool writeAllBytes(int file, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies through a buffer; 0 on success, else the error.
int copyByReading(int from, int to) {
    std::vector<char> buffer(bufferSize);
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        if (!writeAllBytes(to, buffer.data(), static_cast<std::size_t>(count))) return errno;
    }
}

// Lets the kernel copy (on file systems that can, without moving the bytes
// through the process at all), falling back to reading and writing where it
// cannot. 0 on success, else the error.
int copyContent(int from, int to) {
    bool copiedAny = false;
    for (;;) {
        const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, SSIZE_MAX >> 1, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count == 0) return 0;
        if (count > 0) {
            copiedAny = true;
            continue;
        }
        const int error = errno;
        const bool unsupported =
            error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
        if (!unsupported || copiedAny) return error;
        return copyByReading(from, to);
    }
}

} // namespace

fs::path copyToNewFile(const fs::path& source, const std::function<fs::path(int)>& candidate) {
    // Opened without waiting: opening a pipe for reading would otherwise
    // wait for a writer. Only a regular file is read.
    const FileDescriptor from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (from.get() < 0) failCopy(source, errno);
    struct stat info {};
    if (::fstat(from.get(), &info) != 0) failCopy(source, errno);
    if (!S_ISREG(info.st_mode)) throw FileCopyError(quoted(source) + " is not a regular file.");
    const int flags = ::fcntl(from.get(), F_GETFL);
    if (flags < 0 || ::fcntl(from.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) failCopy(source, errno);

    for (int attempt = 1;; ++attempt) {
        const fs::path target = candidate(attempt);
        // O_EXCL: fails when anything exists there, a link included.
        const FileDescriptor to(
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (to.get() < 0) {
            if (errno == EEXIST) continue;
            failCopy(source, errno);
        }
        if (const int error = copyContent(from.get(), to.get()); error != 0) {
            ::unlink(target.c_str());
            failCopy(source, error);
        }
        return target;
    }
}

} // namespace norvo::editor
