#pragma once

#include <chrono>

namespace norvo::app {

// Ends the process at the latest a few seconds after it was asked to end,
// whatever its threads are doing: a job that does not stop when told (a copy
// of large files, a read that hangs) or a window that stopped answering
// cannot keep it alive. The quit flow's clean-up (the recovery file, the
// preview folders) runs first on the GUI thread; what an end by the deadline
// leaves behind is removed at the next start.
class ExitDeadline {
public:
    enum class Reason : char {
        // The quit flow has cleaned up and lets the event loop end: the
        // process ends with status 0 by then at the latest.
        quitting = 'q',
        // SIGTERM or SIGINT: the process ends by then at the latest, with the
        // status of an end by that signal unless the quit flow was through.
        signalled = 's',
    };

    // Starts the thread that keeps the deadline; once per process, before
    // `arm`. The waits are how long each reason gives the process.
    static void start(std::chrono::milliseconds quitting = std::chrono::seconds(5),
                      std::chrono::milliseconds signalled = std::chrono::seconds(10));
    // Sets the deadline for `reason` from now; an earlier one set before
    // stays. Safe in a signal handler; nothing before `start`.
    static void arm(Reason reason) noexcept;
};

} // namespace norvo::app
