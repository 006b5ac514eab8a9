#pragma once

#include "editor/ports/Scheduler.h"
#include "support/editor/FakeClock.h"
#include "support/editor/ManualExecutor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace norvo::editor::testing {

// Timers in virtual time. `advance` moves the fake clock timer by timer and
// fires what falls due, in time order (equal times in the order they were
// set). Before each timer and at the end it runs the GUI-thread tasks that are
// waiting, as an event loop would.
class VirtualScheduler final : public Scheduler {
public:
    VirtualScheduler(std::shared_ptr<FakeClock> clock, std::shared_ptr<ManualExecutor> mainExecutor);
    // Cancels every timer, as an event loop's timers end with it.
    ~VirtualScheduler() override;

    TimerHandle after(double seconds, Callback callback) override;
    TimerHandle every(double interval, Callback callback) override;

    void advance(double seconds);
    // Timers that will still fire.
    std::size_t activeTimerCount() const;

private:
    struct Timer;
    TimerHandle add(double seconds, double interval, Callback callback);
    std::shared_ptr<Timer> nextDue(double until);

    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<ManualExecutor> main_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::uint64_t nextSequence_ = 0;
};

} // namespace norvo::editor::testing
