/*
 * Implements the queue behind a mutex. Tasks run on the caller's thread outside the lock, so a
 * task may post more tasks.
 */
#include "support/editor/ManualExecutor.h"

namespace norvo::editor::testing {

void ManualExecutor::post(Task task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t ManualExecutor::pendingCount() const {
    const std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool ManualExecutor::runOne() {
    Task task;
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    return true;
}

std::size_t ManualExecutor::runUntilIdle() {
    std::size_t count = 0;
    while (runOne())
        ++count;
    return count;
}

void ManualExecutor::discardAll() {
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(mutex_);
        // Swapping lets the dropped tasks be destroyed after the lock is released, rather than
        // while it is held.
        dropped.swap(tasks_);
    }
}

} // namespace norvo::editor::testing
