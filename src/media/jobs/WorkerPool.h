#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace norvo::media {

// A fixed set of threads that share out numbered tasks. The calling thread
// works too, so a pool of one thread runs every task inline. One `run` at a
// time; tasks must not call `run` themselves.
class WorkerPool {
public:
    // threadCount 0 means one thread per usable core (its CPU affinity).
    explicit WorkerPool(unsigned threadCount = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threadCount() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls task(i) for every i in [0, count) and returns when all are done.
    // When tasks throw, the first exception is thrown again once every task
    // has finished.
    void run(int count, const std::function<void(int)>& task);

private:
    void workLoop(const std::stop_token& stop);
    void work();

    std::vector<std::jthread> workers_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;
    unsigned active_ = 0;

    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    std::exception_ptr error_;
};

} // namespace norvo::media
