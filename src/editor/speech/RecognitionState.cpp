/*
 * Each entry point decides under the mutex whether the state is complete, then resumes handles and
 * cancels tasks after releasing it, so a handle or task that calls back into this state cannot
 * deadlock on the non-recursive mutex.
 */
#include "editor/speech/RecognitionState.h"

#include "media/jobs/Cancellation.h"

#include <utility>

namespace norvo::editor {

void RecognitionState::install(ResumeHandle handle) {
    {
        std::lock_guard guard(lock_);
        if (!completed_) {
            continuation_ = std::move(handle);
            return;
        }
    }
    // The state completed before the handle arrived, for example by a cancel, or by a finish whose
    // outcome had no handle to receive it; either way the job resumes with the cancellation.
    handle(cancellation());
}

void RecognitionState::install(std::shared_ptr<SpeechRecognitionTask> task) {
    {
        std::lock_guard guard(lock_);
        if (!completed_) {
            task_ = std::move(task);
            return;
        }
    }
    // A task arriving after completion is cancelled so it stops calling a finished state.
    if (task) task->cancel();
}

bool RecognitionState::complete(ResumeHandle& handle, std::shared_ptr<SpeechRecognitionTask>& task) {
    std::lock_guard guard(lock_);
    if (completed_) return false;
    completed_ = true;
    handle = std::exchange(continuation_, {});
    task = std::exchange(task_, {});
    return true;
}

void RecognitionState::finish(Outcome outcome) {
    ResumeHandle handle;
    std::shared_ptr<SpeechRecognitionTask> task; // dropped, not cancelled: it has ended
    if (!complete(handle, task)) return;
    if (handle) handle(std::move(outcome));
}

void RecognitionState::cancel() {
    ResumeHandle handle;
    std::shared_ptr<SpeechRecognitionTask> task;
    if (!complete(handle, task)) return;
    // The task is cancelled before the job resumes, so the recogniser has been told to stop by the
    // time the job sees the cancellation.
    if (task) task->cancel();
    if (handle) handle(cancellation());
}

bool RecognitionState::isCompleted() const {
    std::lock_guard guard(lock_);
    return completed_;
}

RecognitionState::Outcome RecognitionState::cancellation() {
    return Outcome::failure(std::make_exception_ptr(media::CancellationError()));
}

} // namespace norvo::editor
