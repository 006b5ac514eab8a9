#pragma once

#include "editor/jobs/JobOutcome.h"
#include "editor/ports/Executor.h"
#include "editor/ports/Scheduler.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace norvo::editor {

// Runs the steps of an owner's jobs: steps on the GUI thread, work on
// background threads, and waits. Everything handed back to the GUI thread is
// dropped once the runner (and with it its owner) is gone, so no result ever
// reaches an owner that no longer exists. Use from the GUI thread.
//
// Short work shares the background executor's threads; work that may take or
// wait long runs on a thread of its own (`onOwnThread`), so that it never
// holds a thread the short jobs are queued for. No work waits for another
// job's.
class JobRunner {
public:
    // Without `ownThreads`, work for threads of their own runs on `background`.
    JobRunner(std::shared_ptr<Executor> main, std::shared_ptr<Executor> background,
              std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Executor> ownThreads = nullptr);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Runs `step` on the GUI thread once the current task has returned.
    void onMain(std::function<void()> step);

    // Runs `work` on a background thread and nothing else; an exception it
    // throws is dropped. It may outlive the owner, so it must hold values only.
    void detached(std::function<void()> work);

    // Runs `work()` on a background thread, then hands its outcome to
    // `then(JobOutcome<R>)` on the GUI thread. `work` must hold values only.
    template <class Work, class Then> void inBackground(Work work, Then then) {
        runOn(*background_, std::move(work), std::move(then));
    }

    // As `inBackground`, on a thread started for this work alone.
    template <class Work, class Then> void onOwnThread(Work work, Then then) {
        runOn(*ownThreads_, std::move(work), std::move(then));
    }

    // Runs `then` on the GUI thread after `seconds`, or as soon as `stop` is
    // requested, whichever comes first.
    void wait(double seconds, std::stop_token stop, std::function<void()> then);

    Executor& mainExecutor() { return *main_; }
    Scheduler& scheduler() { return *scheduler_; }

private:
    using Alive = std::weak_ptr<void>;

    template <class Work, class Then> void runOn(Executor& executor, Work work, Then then);

    std::shared_ptr<Executor> main_;
    std::shared_ptr<Executor> background_;
    std::shared_ptr<Executor> ownThreads_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <class Work, class Then> void JobRunner::runOn(Executor& executor, Work work, Then then) {
    using Raw = std::invoke_result_t<Work&>;
    using Value = std::conditional_t<std::is_void_v<Raw>, Done, Raw>;
    executor.post(
        [work = std::move(work), then = std::move(then), main = main_, alive = Alive(alive_)]() mutable {
            auto outcome = [&] {
                try {
                    if constexpr (std::is_void_v<Raw>) {
                        work();
                        return JobOutcome<Value>::success(Done{});
                    } else {
                        return JobOutcome<Value>::success(work());
                    }
                } catch (...) {
                    return JobOutcome<Value>::failure(std::current_exception());
                }
            }();
            main->post([then = std::move(then), outcome = std::move(outcome), alive]() mutable {
                if (!alive.expired()) then(std::move(outcome));
            });
        });
}

} // namespace norvo::editor
