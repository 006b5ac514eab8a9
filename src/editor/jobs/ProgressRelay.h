#pragma once

#include "editor/ports/Executor.h"

#include <atomic>
#include <functional>
#include <memory>

namespace norvo::editor {

// Carries progress reported on a worker thread to the GUI thread without ever
// making the worker wait: a report only stores the value and, when no
// hand-over is waiting yet, posts one. The hand-over delivers the newest value
// at the time it runs, so a burst of reports reaches the GUI thread as one.
// Once closed (on the GUI thread) nothing more is delivered, so a relay may
// outlive what it reports to.
class ProgressRelay : public std::enable_shared_from_this<ProgressRelay> {
public:
    using Deliver = std::function<void(double)>;

    static std::shared_ptr<ProgressRelay> make(std::shared_ptr<Executor> main, Deliver deliver);

    // Any thread.
    void report(double value);
    // A function that reports into this relay, for the worker.
    std::function<void(double)> reporter();
    // GUI thread: nothing is delivered from now on.
    void close() { closed_ = true; }

private:
    ProgressRelay(std::shared_ptr<Executor> main, Deliver deliver)
        : main_(std::move(main)), deliver_(std::move(deliver)) {}
    void handOver();

    std::shared_ptr<Executor> main_;
    Deliver deliver_;
    std::atomic<double> latest_{0};
    std::atomic<bool> handOverWaiting_{false};
    bool closed_ = false; // GUI thread only
};

} // namespace norvo::editor
