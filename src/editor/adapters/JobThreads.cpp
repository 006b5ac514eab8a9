#include "editor/adapters/JobThreads.h"

#include "media/ffmpeg/LargeBuffers.h"
#include "media/jobs/UsableCores.h"

#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <utility>

namespace norvo::editor {

namespace {

// A task's exception has nowhere to go: the job that cares catches its own.
void runQuietly(Executor::Task& task) {
    try {
        task();
    } catch (...) {
    }
}

// Starts every thread of Qt's global pool from this thread, so that they
// have its priority, and keeps them for the life of the process.
void startQtPoolThreadsHere() {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || pool->contains(QThread::currentThread())) return;
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Shared: a thread may still be leaving its wait when this one returns.
    const auto allStarted = std::make_shared<std::latch>(count + 1);
    for (int i = 0; i < count; ++i)
        pool->start([allStarted] { allStarted->arrive_and_wait(); });
    allStarted->arrive_and_wait();
}

// Lowers the calling thread's priority by `increment` (Linux's nice values
// are per thread).
void lowerThisThreadsPriority(int increment) {
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, now + increment);
}

// How long the pool has had nothing to do before its threads' free memory
// goes back to the system.
constexpr std::chrono::milliseconds quietBeforeGivingBack{100};

} // namespace

struct JobPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    unsigned running = 0;
    bool closing = false;
    // Whether a task ran since the heaps were last given back.
    bool worked = false;

    void work() {
        lowerThisThreadsPriority(lowerPriority);
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return closing || !queue.empty(); });
                if (closing) return;
                task = std::move(queue.front());
                queue.pop_front();
                ++running;
                worked = true;
            }
            runQuietly(task);
            task = nullptr;
            std::unique_lock lock(mutex);
            --running;
            if (running == 0 && queue.empty()) giveBackOnceQuiet(lock);
        }
    }

    // Jobs leave what they freed in the heaps of the threads that ran them
    // (decoded frames, pictures at every stage of their making): once the
    // pool has had nothing to do for a moment, that goes back to the system.
    // The moment keeps a trickle of jobs, each posted as the one before ends,
    // from paying for it every time.
    void giveBackOnceQuiet(std::unique_lock<std::mutex>& lock) {
        const bool woken = wake.wait_for(lock, quietBeforeGivingBack,
                                         [this] { return closing || !queue.empty() || running > 0; });
        if (woken || !worked) return;
        worked = false;
        lock.unlock();
        media::returnFreeMemoryToSystem();
    }
};

JobPool::JobPool(unsigned threadCount) : state_(std::make_shared<State>()) {
    startQtPoolThreadsHere();
    if (threadCount == 0) threadCount = media::usableCoreCount();
    threads_.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        threads_.emplace_back([state = state_] { state->work(); });
}

JobPool::~JobPool() {
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(state_->mutex);
        state_->closing = true;
        dropped.swap(state_->queue);
    }
    state_->wake.notify_all();
    dropped.clear(); // outside the lock: a task's captures may post elsewhere as they go
    for (std::thread& thread : threads_) {
        // The last owner let go from inside one of the pool's tasks: that
        // thread ends by itself once the task returns.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

bool JobPool::isIdle() const {
    const std::lock_guard lock(state_->mutex);
    return state_->queue.empty() && state_->running == 0;
}

void JobPool::post(Task task) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->closing) return;
        state_->queue.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

struct OwnThreadExecutor::State {
    // The state whose task the current thread runs, if any.
    static thread_local const State* current;

    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;

    void finish() {
        const std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    }
};

thread_local const OwnThreadExecutor::State* OwnThreadExecutor::State::current = nullptr;

OwnThreadExecutor::OwnThreadExecutor() : state_(std::make_shared<State>()) {}

// The last owner may let go from inside one of the tasks: that one is not
// waited for.
OwnThreadExecutor::~OwnThreadExecutor() {
    const int own = State::current == state_.get() ? 1 : 0;
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [this, own] { return state_->running == own; });
}

void OwnThreadExecutor::post(Task task) {
    {
        const std::lock_guard lock(state_->mutex);
        ++state_->running;
    }
    try {
        std::thread([state = state_, task = std::move(task)]() mutable {
            State::current = state.get();
            runQuietly(task);
            task = nullptr; // its captures go before the executor may
            state->finish();
        }).detach();
    } catch (...) {
        state_->finish();
        throw;
    }
}

} // namespace norvo::editor
