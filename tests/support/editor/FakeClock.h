#pragma once

#include "editor/ports/Clock.h"

#include <mutex>

namespace norvo::editor::testing {

// A clock that moves only when the test moves it; both readings advance
// together. May be read from any thread.
class FakeClock final : public Clock {
public:
    FakeClock();

    double monotonicSeconds() const override;
    QDateTime now() const override;

    void advance(double seconds);
    void setMonotonicSeconds(double seconds); // moves the wall clock by the same amount
    void setNow(const QDateTime& now);

private:
    mutable std::mutex mutex_;
    double monotonic_ = 1000;
    QDateTime now_;
};

} // namespace norvo::editor::testing
