#pragma once

#include <functional>
#include <memory>

namespace norvo::editor {

// Cancels a timer made by a Scheduler. Copies share the timer; dropping the
// last copy does not cancel it.
class TimerHandle {
public:
    class Control {
    public:
        virtual ~Control() = default;
        virtual void cancel() = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Control> control) : control_(std::move(control)) {}

    // The callback does not run after this returns. Cancelling twice, or a
    // timer that already fired, does nothing.
    void cancel() {
        if (control_) control_->cancel();
    }

private:
    std::shared_ptr<Control> control_;
};

// Timers on the GUI thread, measured on the monotonic clock. Tests replace it
// with a scheduler that runs in virtual time.
class Scheduler {
public:
    using Callback = std::function<void()>;

    virtual ~Scheduler() = default;
    // Runs `callback` once on the GUI thread after `seconds`.
    virtual TimerHandle after(double seconds, Callback callback) = 0;
    // Runs `callback` on the GUI thread every `interval` seconds until cancelled.
    virtual TimerHandle every(double interval, Callback callback) = 0;
};

} // namespace norvo::editor
