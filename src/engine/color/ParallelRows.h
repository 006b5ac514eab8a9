#pragma once

#include "media/jobs/WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace norvo::engine {

// Splits a range of rows into chunks shared out over a pool of threads. The
// calling thread works too, so a pool of one thread runs everything inline.
// One `run` at a time.
class ParallelRows {
public:
    // threadCount 0 means one thread per usable core (its CPU affinity).
    explicit ParallelRows(unsigned threadCount = 0) : pool_(threadCount) {}

    unsigned threadCount() const { return pool_.threadCount(); }

    // Calls body(begin, end, worker) for consecutive chunks of [0, count) of
    // at most `chunk` rows; worker is 0 … threadCount() − 1 and no two
    // chunks run on the same worker at once, so per-worker buffers need no
    // lock. Returns when all chunks are done.
    template <class Body> void run(int count, int chunk, Body&& body) {
        if (count <= 0) return;
        chunk = std::max(chunk, 1);
        struct Job {
            Body& body;
            int count, chunk;
            std::atomic<int> next{0};
        } job{body, count, chunk};
        const int workers = std::min(static_cast<int>(threadCount()), (count + chunk - 1) / chunk);
        // Each task is one worker taking chunks until none are left.
        pool_.run(workers, [job = &job](int worker) {
            for (int begin; (begin = job->next.fetch_add(job->chunk)) < job->count;)
                job->body(begin, std::min(begin + job->chunk, job->count), static_cast<unsigned>(worker));
        });
    }

    // A chunk size that gives every thread several chunks of `count` rows,
    // but never fewer than `minimum` rows in a chunk.
    int chunkFor(int count, int minimum) const {
        return std::max({minimum, count / static_cast<int>(threadCount() * 4), 1});
    }

private:
    media::WorkerPool pool_;
};

} // namespace norvo::engine
