/*
 * Spreads the indexes of one task over the calling thread and its workers. run publishes the round
 * under mutex_ and increments generation_ to wake the workers. Every thread then claims indexes
 * from next_, and the last worker to finish wakes the caller through done_. run rethrows the first
 * exception that was thrown.
 */
#include "media/jobs/WorkerPool.h"

#include "media/jobs/UsableCores.h"

#include <algorithm>
#include <utility>

namespace norvo::media {

WorkerPool::WorkerPool(unsigned threadCount) {
    if (threadCount == 0) threadCount = usableCoreCount();
    workers_.reserve(threadCount - 1);
    for (unsigned i = 1; i < threadCount; ++i)
        workers_.emplace_back([this](const std::stop_token& stop) { workLoop(stop); });
}

WorkerPool::~WorkerPool() {
    for (std::jthread& worker : workers_)
        worker.request_stop();
    wake_.notify_all();
}

void WorkerPool::run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        error_ = nullptr;
        // Every worker checks in each round, even when count is smaller than the pool, so run
        // never returns while a worker could still read task_.
        active_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return active_ == 0; });
    task_ = nullptr;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void WorkerPool::work() {
    // fetch_add gives each index to exactly one thread; with count 5, a claim of 5 or more ends
    // that thread's loop.
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        try {
            (*task_)(i);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
        }
    }
}

void WorkerPool::workLoop(const std::stop_token& stop) {
    std::uint64_t seen = 0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return generation_ != seen; })) return;
            seen = generation_;
        }
        work();
        const std::lock_guard lock(mutex_);
        if (--active_ == 0) done_.notify_one();
    }
}

} // namespace norvo::media
