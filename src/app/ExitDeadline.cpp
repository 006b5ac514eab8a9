#include "app/ExitDeadline.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

namespace norvo::app {

namespace {

using Clock = std::chrono::steady_clock;

// The write end for `arm`; a plain int is all a signal handler may touch.
volatile sig_atomic_t deadlineWriteEnd = -1;

// Waits for reasons on `readEnd` and ends the process once the earliest
// deadline passes. Never returns.
[[noreturn]] void keep(int readEnd, std::chrono::milliseconds quitting, std::chrono::milliseconds signalled) {
    std::optional<Clock::time_point> deadline;
    int status = 128 + SIGTERM;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) ::_exit(status);
            timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000));
        }
        pollfd watched{readEnd, POLLIN, 0};
        if (::poll(&watched, 1, timeout) <= 0) continue;
        char reason = 0;
        if (::read(readEnd, &reason, 1) != 1) continue;
        const bool quit = reason == static_cast<char>(ExitDeadline::Reason::quitting);
        if (quit) status = 0;
        const Clock::time_point due = Clock::now() + (quit ? quitting : signalled);
        deadline = deadline ? std::min(*deadline, due) : due;
    }
}

} // namespace

void ExitDeadline::start(std::chrono::milliseconds quitting, std::chrono::milliseconds signalled) {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("Could not keep the exit deadline.");
    // Detached: it must outlive everything else, static objects included.
    std::thread(keep, fds[0], quitting, signalled).detach();
    deadlineWriteEnd = fds[1];
}

void ExitDeadline::arm(Reason reason) noexcept {
    const int end = deadlineWriteEnd;
    if (end < 0) return;
    const char byte = static_cast<char>(reason);
    [[maybe_unused]] const ssize_t written = ::write(end, &byte, 1);
}

} // namespace norvo::app
