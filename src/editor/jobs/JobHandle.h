#pragma once

#include <stop_token>

namespace norvo::editor {

// The handle of one background job: cancelling it asks the job to stop at its
// next check. Copies share the job.
class JobHandle {
public:
    JobHandle() = default;

    void cancel() { source_.request_stop(); }
    bool isCancelled() const { return source_.stop_requested(); }
    std::stop_token stopToken() const { return source_.get_token(); }

    friend bool operator==(const JobHandle&, const JobHandle&) = default;

private:
    std::stop_source source_;
};

} // namespace norvo::editor
