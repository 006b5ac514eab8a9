/*
 * Each job is published to the workers through shared fields under mutex_, and a new generation_
 * wakes them. The caller and every worker then claim chunks from the atomic next_ until it passes
 * count_, and the caller waits on done_ until busy_ falls to zero. callMutex_ holds a whole job,
 * so a second caller cannot overwrite the shared fields while workers still read them.
 */
#include "engine/ParallelRows.h"

#include <algorithm>

namespace norvo::engine {

ParallelRows::ParallelRows(unsigned threadCount) {
    // hardware_concurrency may report 0, hence the floor of 1.
    if (threadCount == 0) threadCount = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is worker 0, so only threadCount − 1 threads are started.
    workers_.reserve(threadCount - 1);
    for (unsigned worker = 1; worker < threadCount; ++worker)
        workers_.emplace_back([this, worker](std::stop_token stop) { workLoop(worker, stop); });
}

ParallelRows::~ParallelRows() {
    for (auto& worker : workers_) worker.request_stop();
    // A stop alone does not wake a waiting worker; the notify makes its stop-aware wait return
    // false.
    wake_.notify_all();
    workers_.clear(); // joins
}

int ParallelRows::chunkFor(int count, int minimum) const {
    // For example, 1000 rows on 4 threads gives 1000 / 16 = 62, raised to 100 when minimum is 100.
    const int perThread = count / static_cast<int>(threadCount() * 4);
    return std::max({minimum, perThread, 1});
}

void ParallelRows::runErased(int count, int chunk, void* body, Trampoline call) {
    if (count <= 0) return;
    chunk = std::max(chunk, 1);
    std::lock_guard callLock(callMutex_);
    // With no workers or a single chunk, everything runs inline as worker 0.
    if (workers_.empty() || count <= chunk) {
        for (int begin = 0; begin < count; begin += chunk) call(body, begin, std::min(begin + chunk, count), 0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        body_ = body;
        call_ = call;
        count_ = count;
        chunk_ = chunk;
        next_.store(0, std::memory_order_relaxed);
        // The caller is not counted in busy_; it finishes its own share before waiting.
        busy_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void ParallelRows::work(unsigned worker) {
    for (;;) {
        // Several threads may overshoot count_ here; each of them simply stops.
        const int begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (begin >= count_) return;
        call_(body_, begin, std::min(begin + chunk_, count_), worker);
    }
}

void ParallelRows::workLoop(unsigned worker, const std::stop_token& stop) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return generation_ != seen; })) return;
            seen = generation_;
        }
        work(worker);
        std::lock_guard lock(mutex_);
        // The last worker to finish wakes the caller.
        if (--busy_ == 0) done_.notify_one();
    }
}

} // namespace norvo::engine
