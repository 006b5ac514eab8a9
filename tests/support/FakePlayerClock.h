#pragma once

#include "media/playback/PlayerClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace norvo::testing {

// A player clock that moves only when the test says so. Ticks run on the
// test's thread: on each advance while the player asks for steady ticks, and
// when the test runs the ticks the player's threads asked for.
class FakePlayerClock final : public media::PlayerClock {
public:
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(now_.load()); }
    void setTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void setTicking(bool ticking) override { ticking_ = ticking; }
    void requestTick() override { requested_ = true; }

    bool isTicking() const { return ticking_; }

    // Moves the time on by `step`, then ticks once if the player ticks
    // steadily or asked for a tick.
    void advance(std::chrono::nanoseconds step) {
        now_ += step.count();
        const bool asked = requested_.exchange(false);
        if ((ticking_ || asked) && handler_) handler_();
    }
    // Runs the tick asked for, if any.
    bool runRequestedTick() {
        if (!requested_.exchange(false)) return false;
        if (handler_) handler_();
        return true;
    }

private:
    std::atomic<std::int64_t> now_{1'000'000'000};
    std::atomic<bool> requested_{false};
    bool ticking_ = false;
    std::function<void()> handler_;
};

} // namespace norvo::testing
