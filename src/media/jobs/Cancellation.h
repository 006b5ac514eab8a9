#pragma once

#include <exception>
#include <stop_token>

namespace norvo::media {

// Thrown when a job notices that its stop token was triggered. It ends the
// job quietly: callers treat it as "cancelled", never as a failure to show.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

inline void throwIfCancelled(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
}

// A stop callback's action that passes a stop on to a stop source of one's
// own, so that work can be stopped by its caller's token or by its owner.
struct StopRelay {
    std::stop_source target;
    void operator()() const { target.request_stop(); }
};

} // namespace norvo::media
