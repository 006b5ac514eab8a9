#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace norvo::engine {

// A fixed set of worker threads that split a range of rows between them. The
// calling thread works too, so a pool of one thread runs everything inline.
// Calls from several threads at once are taken one after the other.
class ParallelRows {
public:
    // threadCount 0 means one thread per hardware thread.
    explicit ParallelRows(unsigned threadCount = 0);
    ~ParallelRows();
    ParallelRows(const ParallelRows&) = delete;
    ParallelRows& operator=(const ParallelRows&) = delete;

    unsigned threadCount() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls body(begin, end, worker) for consecutive chunks of [0, count) of
    // at most `chunk` rows; worker is 0 … threadCount() − 1 and no two
    // chunks run on the same worker at once. Returns when all chunks are done.
    // The body must not throw.
    template <class Body>
    void run(int count, int chunk, Body&& body) {
        runErased(count, chunk, &body, [](void* b, int begin, int end, unsigned worker) {
            (*static_cast<std::remove_reference_t<Body>*>(b))(begin, end, worker);
        });
    }

    // A chunk size that gives every thread several chunks of `count` rows,
    // but never fewer than `minimum` rows in a chunk.
    int chunkFor(int count, int minimum) const;

private:
    using Trampoline = void (*)(void*, int, int, unsigned);

    void runErased(int count, int chunk, void* body, Trampoline call);
    void work(unsigned worker);
    void workLoop(unsigned worker, const std::stop_token& stop);

    std::vector<std::jthread> workers_;
    std::mutex callMutex_; // one job at a time

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;
    unsigned busy_ = 0;

    void* body_ = nullptr;
    Trampoline call_ = nullptr;
    int count_ = 0;
    int chunk_ = 1;
    std::atomic<int> next_{0};
};

} // namespace norvo::engine
