#pragma once

#include "editor/ports/Executor.h"

#include <memory>
#include <thread>
#include <vector>

namespace norvo::editor {

// Runs tasks on a fixed set of threads of its own, first come first served.
//
// Never Qt's global thread pool: Qt splits large image conversions and fills
// into pieces that run there, and waits for them, so a job holding one of
// those threads while it waits for such a piece (or for a thread that is
// converting a picture) could hold the very thread the piece needs; on one
// core that pool has a single thread. A task must not wait for another task
// of the same pool.
//
// Its threads run at a lower priority than the thread that made the pool:
// when cores are short, the window's painting (and the pieces of it that Qt
// hands to its global pool) goes first. Qt's global pool gets all its threads
// from the maker, before any job could start one, and keeps them, so those
// threads never take on a job's lower priority.
//
// Once it has had nothing to do for a moment, what its tasks freed goes back
// to the system rather than staying in its threads' heaps.
//
// Going, the pool drops the tasks not yet begun and waits for the running
// ones to return.
class JobPool final : public Executor {
public:
    // How much lower than its maker's its threads' priority is (a nice
    // increment).
    static constexpr int lowerPriority = 10;

    // threadCount 0 means one thread a usable core.
    explicit JobPool(unsigned threadCount = 0);
    ~JobPool() override;
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    void post(Task task) override;
    unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }
    // No task waits or runs.
    bool isIdle() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

// Runs each task on a thread started for it alone: for work that may take or
// wait long (downloads, transcriptions, preview builds and their proxies,
// exports, the recovery file's writes), which would otherwise hold a pool
// thread that short jobs are queued for.
//
// Going, it waits for the tasks still running; their owners have asked them
// to stop by then.
class OwnThreadExecutor final : public Executor {
public:
    OwnThreadExecutor();
    ~OwnThreadExecutor() override;
    OwnThreadExecutor(const OwnThreadExecutor&) = delete;
    OwnThreadExecutor& operator=(const OwnThreadExecutor&) = delete;

    // Throws what starting a thread throws.
    void post(Task task) override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace norvo::editor
