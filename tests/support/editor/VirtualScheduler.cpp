/*
 * Timers are shared records that handles point to. Cancelling flags a record and drops its
 * callback, and the record leaves the list at the next search. `advance` repeatedly takes the
 * earliest due timer, sets the fake clock to its due time, reschedules or retires it, runs it, and
 * drains the GUI-thread executor.
 */
#include "support/editor/VirtualScheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace norvo::editor::testing {

struct VirtualScheduler::Timer final : TimerHandle::Control {
    double due = 0;
    double origin = 0;
    double interval = 0; // 0: fires once
    std::uint64_t firings = 0;
    std::uint64_t sequence = 0;
    Callback callback;
    bool cancelled = false;

    void cancel() override {
        cancelled = true;
        // Dropping the callback releases what it captured at once, before the record leaves the
        // list.
        callback = {};
    }
};

VirtualScheduler::VirtualScheduler(std::shared_ptr<FakeClock> clock,
                                   std::shared_ptr<ManualExecutor> mainExecutor)
    : clock_(std::move(clock)), main_(std::move(mainExecutor)) {}

VirtualScheduler::~VirtualScheduler() {
    for (const auto& timer : timers_)
        timer->cancel();
}

TimerHandle VirtualScheduler::after(double seconds, Callback callback) {
    return add(seconds, 0, std::move(callback));
}

TimerHandle VirtualScheduler::every(double interval, Callback callback) {
    return add(interval, interval, std::move(callback));
}

TimerHandle VirtualScheduler::add(double seconds, double interval, Callback callback) {
    auto timer = std::make_shared<Timer>();
    timer->origin = clock_->monotonicSeconds();
    // A negative delay is clamped, so the timer is due at the current time.
    timer->due = timer->origin + std::max(seconds, 0.0);
    timer->interval = interval > 0 ? interval : 0;
    timer->sequence = nextSequence_++;
    timer->callback = std::move(callback);
    timers_.push_back(timer);
    return TimerHandle(timer);
}

std::shared_ptr<VirtualScheduler::Timer> VirtualScheduler::nextDue(double until) {
    std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
    std::shared_ptr<Timer> next;
    for (const auto& timer : timers_)
        if (timer->due <= until && (!next || timer->due < next->due ||
                                    (timer->due == next->due && timer->sequence < next->sequence)))
            next = timer;
    return next;
}

void VirtualScheduler::advance(double seconds) {
    const double until = clock_->monotonicSeconds() + seconds;
    if (main_) main_->runUntilIdle();
    // A small slack keeps sums of decimal intervals from missing their tick.
    while (auto timer = nextDue(until + 1e-9)) {
        // The max keeps the clock from moving backwards.
        clock_->setMonotonicSeconds(std::max(timer->due, clock_->monotonicSeconds()));
        Callback callback;
        if (timer->interval > 0) {
            callback = timer->callback;
            // From the origin, so that ticks do not drift by rounding.
            timer->due = timer->origin + static_cast<double>(++timer->firings + 1) * timer->interval;
            // A fresh sequence places the rescheduled timer after others due at the same time.
            timer->sequence = nextSequence_++;
        } else {
            // A one-shot is retired before it runs, so `nextDue` drops it even if its callback
            // adds timers.
            callback = std::exchange(timer->callback, {});
            timer->cancelled = true;
        }
        // Runs a local copy, so the callback may cancel its own timer while running.
        callback();
        if (main_) main_->runUntilIdle();
    }
    clock_->setMonotonicSeconds(std::max(until, clock_->monotonicSeconds()));
    if (main_) main_->runUntilIdle();
}

std::size_t VirtualScheduler::activeTimerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->cancelled; }));
}

} // namespace norvo::editor::testing
