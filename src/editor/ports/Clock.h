#pragma once

#include <QDateTime>

namespace norvo::editor {

// The two clocks the editor reads. May be read from any thread.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic clock that never jumps (build timings, throttles).
    virtual double monotonicSeconds() const = 0;
    // The wall-clock date and time (file ages, names of recordings).
    virtual QDateTime now() const = 0;
};

} // namespace norvo::editor
