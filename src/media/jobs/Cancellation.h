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

} // namespace norvo::media
