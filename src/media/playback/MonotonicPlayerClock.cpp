/*
 * Implements the player clock with the steady clock and a precise QTimer; the timer's timeouts and
 * queued requests both reach tick, which clears the request flag and calls the handler.
 */
#include "media/playback/MonotonicPlayerClock.h"

namespace norvo::media {

MonotonicPlayerClock::MonotonicPlayerClock(std::chrono::milliseconds tickPeriod) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(tickPeriod);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { tick(); });
}

std::chrono::nanoseconds MonotonicPlayerClock::now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void MonotonicPlayerClock::setTickHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
}

void MonotonicPlayerClock::setTicking(bool ticking) {
    if (ticking && !timer_.isActive()) timer_.start();
    if (!ticking) timer_.stop();
}

void MonotonicPlayerClock::requestTick() {
    // Only the first request before a tick posts an event; later requests are answered by that
    // same tick, once tick clears the flag.
    if (tickRequested_.exchange(true)) return;
    QMetaObject::invokeMethod(
        &context_, [this] { tick(); }, Qt::QueuedConnection);
}

void MonotonicPlayerClock::tick() {
    tickRequested_ = false;
    if (handler_) handler_();
}

} // namespace norvo::media
