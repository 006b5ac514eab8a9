/*
 * Implements FakeClock. One mutex guards both readings, and advance moves them together, with the
 * wall clock rounded to milliseconds. setMonotonicSeconds turns an absolute monotonic target into
 * a step.
 */
#include "support/editor/FakeClock.h"

#include <cmath>

namespace norvo::editor::testing {

FakeClock::FakeClock() : now_(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC) {}

double FakeClock::monotonicSeconds() const {
    const std::lock_guard lock(mutex_);
    return monotonic_;
}

QDateTime FakeClock::now() const {
    const std::lock_guard lock(mutex_);
    return now_;
}

void FakeClock::advance(double seconds) {
    const std::lock_guard lock(mutex_);
    monotonic_ += seconds;
    // llround turns 0.0015 s into 2 ms; negative steps move both readings back.
    now_ = now_.addMSecs(std::llround(seconds * 1000));
}

void FakeClock::setMonotonicSeconds(double seconds) {
    double step = 0;
    {
        const std::lock_guard lock(mutex_);
        // The lock is released before advance, which locks the same non-recursive mutex itself.
        step = seconds - monotonic_;
    }
    advance(step);
}

void FakeClock::setNow(const QDateTime& now) {
    const std::lock_guard lock(mutex_);
    now_ = now;
}

} // namespace norvo::editor::testing
