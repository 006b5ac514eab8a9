#pragma once

#include "media/playback/PlayerClock.h"

#include <QObject>
#include <QTimer>

#include <atomic>

namespace norvo::media {

// The steady clock of the system, ticking with a precise Qt timer on the
// thread that made it (the GUI thread, whose event loop must run).
class MonotonicPlayerClock final : public PlayerClock {
public:
    explicit MonotonicPlayerClock(std::chrono::milliseconds tickPeriod = std::chrono::milliseconds(4));

    std::chrono::nanoseconds now() const override;
    void setTickHandler(std::function<void()> handler) override;
    void setTicking(bool ticking) override;
    void requestTick() override;

private:
    void tick();

    QObject context_; // receives the requested ticks; lives on the GUI thread
    QTimer timer_;
    std::function<void()> handler_;
    std::atomic<bool> tickRequested_{false};
};

} // namespace norvo::media
