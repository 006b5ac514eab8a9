/*
 * Builds single-shot and repeating timers as QTimer children of one QObject, and wraps each in a
 * handle whose control stops and deletes that timer.
 */
#include "editor/adapters/QtScheduler.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {

class QtTimerControl final : public TimerHandle::Control {
public:
    explicit QtTimerControl(QTimer* timer) : timer_(timer) {}

    void cancel() override {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }

private:
    // QPointer becomes null once the timer is deleted, so cancelling a one-shot that already
    // fired, or a timer whose scheduler is gone, does nothing.
    QPointer<QTimer> timer_;
};

int milliseconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    // Rounds to whole milliseconds and clamps to between zero and one day: 0.05 s gives 50 ms, -3
    // gives 0, and NaN or infinity gives 0.
    return static_cast<int>(std::clamp(std::llround(seconds * 1000), 0LL, 24LL * 3600 * 1000));
}

} // namespace

QtScheduler::QtScheduler() = default;
QtScheduler::~QtScheduler() = default;

TimerHandle QtScheduler::after(double seconds, Callback callback) {
    return start(seconds, false, std::move(callback));
}

TimerHandle QtScheduler::every(double interval, Callback callback) {
    return start(interval, true, std::move(callback));
}

TimerHandle QtScheduler::start(double seconds, bool repeats, Callback callback) {
    auto* timer = new QTimer(&timers_);
    timer->setSingleShot(!repeats);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeats, callback = std::move(callback)] {
        if (!repeats) timer->deleteLater();
        callback();
    });
    timer->start(milliseconds(seconds));
    return TimerHandle(std::make_shared<QtTimerControl>(timer));
}

} // namespace norvo::editor
