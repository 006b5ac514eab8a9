/*
 * Implements the Clock port with std::chrono's steady clock for measuring intervals and Qt's
 * current UTC time for dates.
 */
#include "editor/adapters/SystemClock.h"

#include <chrono>

namespace norvo::editor {

double SystemClock::monotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

} // namespace norvo::editor
