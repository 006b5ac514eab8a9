/*
 * Starts a helper program with fork and execv, with its standard output on a pipe whose read end
 * the parent keeps, then reads that output line by line and reaps the child. Every blocking step
 * goes through waitReadable, so a wait ends early once the caller's interrupt descriptor is
 * readable. readLine keeps the bytes past the last returned line in pending_. reapIfExited records
 * the wait status once, and waitForExit, stop and the destructor all end in it or in a blocking
 * waitpid.
 */
#include "speech/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace norvo::speech {

namespace {

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Waits until one of the descriptors is readable or `timeout` (ms, -1: none)
// has passed; the flags of those that are.
std::vector<bool> waitReadable(std::initializer_list<int> fds, int timeout) {
    std::vector<pollfd> polled;
    for (int fd : fds)
        polled.push_back({fd, POLLIN, 0});
    int result;
    do {
        result = ::poll(polled.data(), polled.size(), timeout);
    } while (result < 0 && errno == EINTR);
    if (result < 0) throwErrno("poll");
    std::vector<bool> readable;
    for (const pollfd& entry : polled)
        readable.push_back(entry.fd >= 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0);
    return readable;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

HelperProcess::HelperProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw std::invalid_argument("no program to run");
    // Everything the child needs is made before it exists: after fork it may
    // only make async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int ends[2];
    // Both pipe ends and /dev/null are close-on-exec, but the copies dup2 makes on 0, 1 and 2 do
    // not carry the flag, so only those three reach the program.
    if (::pipe2(ends, O_CLOEXEC) != 0) throwErrno("pipe2");
    FileDescriptor readEnd(ends[0]);
    // The parent's copy of the write end closes when the constructor returns; without that,
    // readLine would never see end of output, since a pipe reports it only once every write end is
    // closed.
    FileDescriptor writeEnd(ends[1]);
    FileDescriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!nothing) throwErrno("open /dev/null");
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) throwErrno("fork");
    if (child == 0) {
        // Killed when the thread that started it ends, so that a crashed
        // editor leaves no helper behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent's pid was taken before fork: if the parent ended before prctl took effect, no
        // signal will come, so the child leaves at once.
        if (::getppid() != parent) ::_exit(127);
        if (::dup2(nothing.get(), STDIN_FILENO) < 0 || ::dup2(writeEnd.get(), STDOUT_FILENO) < 0 ||
            ::dup2(nothing.get(), STDERR_FILENO) < 0)
            ::_exit(127);
        ::close_range(3, ~0U, 0);
        // Ignored signals and the blocked mask survive execv, so the program is given default
        // handling of these signals and an empty mask.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal : {SIGTERM, SIGPIPE, SIGINT})
            ::sigaction(signal, &byDefault, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = child;
    output_ = std::move(readEnd);
    // Without pidfds (kernels before 5.3) waits poll for the exit instead.
    exitEvents_ = FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
}

HelperProcess::~HelperProcess() {
    // With a zero grace, SIGTERM is followed at once by SIGKILL and a blocking waitpid, unless the
    // child had already been reaped.
    stop(std::chrono::milliseconds(0));
}

HelperProcess::Read HelperProcess::readLine(std::string& line, int interruptFd, std::size_t maximumLine) {
    for (;;) {
        // Only a break within the first maximumLine bytes ends a line. With 4096 and a break at
        // 4500, this call returns 4096 bytes through the cut below, and the next call returns the
        // 404 up to the break.
        if (const std::size_t end = pending_.find('\n'); end != std::string::npos && end <= maximumLine) {
            line.assign(pending_, 0, end);
            pending_.erase(0, end + 1);
            return Read::line;
        }
        if (pending_.size() >= maximumLine || (endOfOutput_ && !pending_.empty())) {
            const std::size_t length = std::min(pending_.size(), maximumLine);
            line.assign(pending_, 0, length);
            pending_.erase(0, length);
            return Read::line;
        }
        if (endOfOutput_) return Read::endOfOutput;
        const std::vector<bool> readable = waitReadable({interruptFd, output_.get()}, -1);
        // The interrupt is checked first, so it wins when both descriptors are readable.
        if (readable[0]) return Read::interrupted;
        char buffer[4096];
        const ssize_t count = ::read(output_.get(), buffer, sizeof buffer);
        if (count > 0) {
            pending_.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            endOfOutput_ = true;
        }
    }
}

bool HelperProcess::reapIfExited() {
    if (reaped_) return true;
    int status = 0;
    const pid_t result = ::waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        status_ = status;
        reaped_ = true;
    } else if (result < 0 && errno == ECHILD) {
        // Reaped elsewhere (SIGCHLD ignored): how it ended is unknown.
        status_ = W_EXITCODE(127, 0);
        reaped_ = true;
    }
    return reaped_;
}

std::optional<int> HelperProcess::waitForExit(int interruptFd) {
    while (!reapIfExited()) {
        const bool byEvent = static_cast<bool>(exitEvents_);
        const std::vector<bool> readable =
            waitReadable({interruptFd, byEvent ? exitEvents_.get() : -1}, byEvent ? -1 : 20);
        if (readable[0]) return std::nullopt;
    }
    return status_;
}

void HelperProcess::stop(std::chrono::milliseconds grace) {
    if (reapIfExited()) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!reapIfExited()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // With a pidfd the whole remaining time is one poll; without one it is cut into steps of
        // at most 10 ms between waitpid checks.
        const int step = static_cast<int>(std::min<long long>(left.count(), exitEvents_ ? left.count() : 10));
        waitReadable({exitEvents_ ? exitEvents_.get() : -1}, step);
    }
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    status_ = result == pid_ ? status : W_EXITCODE(127, 0);
    reaped_ = true;
}

} // namespace norvo::speech
