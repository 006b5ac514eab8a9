#pragma once

#include "editor/ports/Executor.h"

#include <cstddef>
#include <deque>
#include <mutex>

namespace norvo::editor::testing {

// Keeps posted tasks until the test runs them, in the order they were posted.
// Tasks may be posted from any thread.
class ManualExecutor final : public Executor {
public:
    void post(Task task) override;

    std::size_t pendingCount() const;
    // Runs the oldest task; false when there was none.
    bool runOne();
    // Runs tasks, also those posted meanwhile, until none is left; returns how
    // many ran.
    std::size_t runUntilIdle();
    // Drops every pending task without running it.
    void discardAll();

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

} // namespace norvo::editor::testing
