#pragma once

#include "core/values/Uuid.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace norvo::testing {

// Another run of the program, as a child process: it does `work` (making
// files, taking locks) and then waits, holding what `work` returned, until it
// is killed. A `work` that throws ends the child at once, which the
// constructor reports.
class ForkedRun {
public:
    using Work = std::function<std::shared_ptr<void>()>;

    explicit ForkedRun(const Work& work) {
        static unsigned runs = 0;
        const unsigned run = ++runs;
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("cannot make a pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            ::close(ready[0]);
            // A child starts from its parent's random state: each run moves
            // on by its own count, so that runs draw different identifiers.
            for (unsigned skipped = 0; skipped < 1000 * run; ++skipped)
                Uuid::random();
            std::shared_ptr<void> held;
            try {
                held = work();
            } catch (...) {
                ::_exit(3);
            }
            const char done = 1;
            if (::write(ready[1], &done, 1) != 1) ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        ssize_t got = 0;
        while ((got = ::read(ready[0], &done, 1)) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        if (got != 1) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            throw std::runtime_error("the other run failed before it was ready (status " +
                                     std::to_string(status) + ")");
        }
    }
    ~ForkedRun() { kill(); }
    ForkedRun(const ForkedRun&) = delete;
    ForkedRun& operator=(const ForkedRun&) = delete;

    // Ends the run as a crash would: SIGKILL, nothing cleaned up.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

} // namespace norvo::testing
