#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvo::speech {

// A file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A child process whose standard output the parent reads line by line; its
// standard input and error are /dev/null. It gets no other descriptor of the
// parent's and is killed if the thread that started it ends first. Every wait
// can be interrupted by an event descriptor of the caller's becoming readable.
// The process is reaped by `waitForExit` or `stop`, at the latest when its
// owner goes.
class HelperProcess {
public:
    // Starts `arguments[0]` (a path, not searched) with the arguments; throws
    // std::system_error when it cannot be started. A program that cannot be
    // run exits at once with status 127.
    explicit HelperProcess(const std::vector<std::string>& arguments);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    enum class Read { line, endOfOutput, interrupted };
    // The next line of output, without its line break. A last line without a
    // line break counts as a line; so does a line longer than `maximumLine`,
    // cut there.
    Read readLine(std::string& line, int interruptFd, std::size_t maximumLine = 4096);

    // The wait status (see waitpid) once the process has exited; none when
    // interrupted first.
    std::optional<int> waitForExit(int interruptFd);

    // Ends the process: asks it to terminate, kills it when it has not after
    // `grace`, and reaps it. Nothing happens once it has been reaped.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

    pid_t pid() const { return pid_; }

private:
    // Reaps the process if it has exited; true once it is reaped.
    bool reapIfExited();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    FileDescriptor output_;
    FileDescriptor exitEvents_; // a pidfd: readable once the process has exited
    std::string pending_;       // bytes read after the last line returned
    bool endOfOutput_ = false;
};

} // namespace norvo::speech
