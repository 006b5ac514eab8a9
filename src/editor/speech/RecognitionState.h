#pragma once

#include "editor/jobs/JobOutcome.h"
#include "editor/ports/SpeechRecognizer.h"
#include "editor/speech/CaptionSegment.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace norvo::editor {

// Joins the two sides of one recognition: the recogniser's callback, on a
// thread of its own, and the cancellation of the job waiting for it, on the
// thread that cancels. Whichever comes first completes the state; the resume
// handle of the waiting job is then called exactly once, never under the lock.
// Whatever arrives after completion is ignored, except that a late resume
// handle is resumed at once with the cancellation and a late task is
// cancelled at once.
class RecognitionState {
public:
    using Outcome = JobOutcome<std::vector<CaptionSegment>>;
    using ResumeHandle = std::function<void(Outcome)>;

    void install(ResumeHandle handle);
    void install(std::shared_ptr<SpeechRecognitionTask> task);
    // Delivers the recogniser's words or error, unless the state is complete.
    void finish(Outcome outcome);
    // Cancels the task and resumes the job with the cancellation, unless the
    // state is complete.
    void cancel();

    bool isCompleted() const;

    // The outcome of a cancelled job (media::CancellationError).
    static Outcome cancellation();

private:
    // Completes the state under the lock and takes out what it held; false
    // when it was complete already.
    bool complete(ResumeHandle& handle, std::shared_ptr<SpeechRecognitionTask>& task);

    mutable std::mutex lock_;
    ResumeHandle continuation_; // present from installation until resumed
    std::shared_ptr<SpeechRecognitionTask> task_;
    bool completed_ = false;
};

} // namespace norvo::editor
