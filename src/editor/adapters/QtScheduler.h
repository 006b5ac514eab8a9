#pragma once

#include "editor/ports/Scheduler.h"

#include <QObject>

namespace norvo::editor {

// Timers of the GUI thread's event loop. Create and use it on the GUI thread;
// its timers stop when it is destroyed.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TimerHandle after(double seconds, Callback callback) override;
    TimerHandle every(double interval, Callback callback) override;

private:
    TimerHandle start(double seconds, bool repeats, Callback callback);

    QObject timers_; // parent of every timer
};

} // namespace norvo::editor
