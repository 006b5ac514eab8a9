#include "editor/jobs/JobRunner.h"

#include <optional>

namespace norvo::editor {

JobRunner::JobRunner(std::shared_ptr<Executor> main, std::shared_ptr<Executor> background,
                     std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Executor> ownThreads)
    : main_(std::move(main)), background_(std::move(background)),
      ownThreads_(ownThreads ? std::move(ownThreads) : background_), scheduler_(std::move(scheduler)) {}

JobRunner::~JobRunner() = default;

void JobRunner::onMain(std::function<void()> step) {
    main_->post([step = std::move(step), alive = Alive(alive_)] {
        if (!alive.expired()) step();
    });
}

void JobRunner::detached(std::function<void()> work) {
    background_->post([work = std::move(work)] {
        try {
            work();
        } catch (...) {
        }
    });
}

namespace {

// One wait in flight. The timer's callback keeps it alive; the stop callback
// only refers to it, so a finished wait leaves nothing behind.
struct PendingWait {
    TimerHandle timer;
    std::function<void()> then;
    std::optional<std::stop_callback<std::function<void()>>> onStop;
};

// Ends a wait on the GUI thread, at most once.
void finishWait(const std::shared_ptr<PendingWait>& wait) {
    wait->timer.cancel();
    wait->onStop.reset();
    if (auto then = std::exchange(wait->then, {})) then();
}

} // namespace

void JobRunner::wait(double seconds, std::stop_token stop, std::function<void()> then) {
    auto pending = std::make_shared<PendingWait>();
    pending->then = [then = std::move(then), alive = Alive(alive_)] {
        if (!alive.expired()) then();
    };
    pending->timer = scheduler_->after(seconds, [pending] { finishWait(pending); });
    // A stop request may come from inside a task; finish from a task of its own.
    std::weak_ptr<PendingWait> weak = pending;
    pending->onStop.emplace(std::move(stop), std::function<void()>([weak, main = main_] {
                                main->post([weak] {
                                    if (auto wait = weak.lock()) finishWait(wait);
                                });
                            }));
}

} // namespace norvo::editor
