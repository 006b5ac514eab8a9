#pragma once

#include <chrono>
#include <functional>

namespace norvo::media {

// The monotonic time a player runs by when no sound paces it, and the ticks
// that drive it on the GUI thread. A clock serves one player.
class PlayerClock {
public:
    virtual ~PlayerClock() = default;

    // The time since an arbitrary origin; never goes back. Any thread.
    virtual std::chrono::nanoseconds now() const = 0;

    // GUI thread: the function every tick calls (empty: none).
    virtual void setTickHandler(std::function<void()> handler) = 0;
    // GUI thread: whether to tick steadily, a few milliseconds apart, or only
    // when asked.
    virtual void setTicking(bool ticking) = 0;
    // Any thread: one tick soon on the GUI thread. Requests made before that
    // tick runs are answered by it.
    virtual void requestTick() = 0;
};

} // namespace norvo::media
