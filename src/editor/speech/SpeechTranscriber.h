#pragma once

#include "editor/jobs/JobOutcome.h"
#include "editor/jobs/JobRunner.h"
#include "editor/ports/Executor.h"
#include "editor/ports/Scheduler.h"
#include "editor/ports/SpeechRecognizer.h"
#include "editor/speech/CaptionSegment.h"
#include "editor/speech/SpeechLanguage.h"
#include "editor/speech/SpeechTranscriberError.h"

#include "media/jobs/Cancellation.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace norvo::editor {

// Turns the speech in one media file into timed words with the recogniser,
// strictly on this computer. Lives on the GUI thread: its operations are
// called there and hand their outcomes back there. The slow steps run
// elsewhere: the recogniser on threads of its own, the look-ups that may read
// files on the background executor.
class SpeechTranscriber {
public:
    struct Services {
        std::shared_ptr<SpeechRecognizer> recognizer;
        std::shared_ptr<Executor> mainExecutor;       // the GUI thread
        std::shared_ptr<Executor> backgroundExecutor; // worker threads
        std::shared_ptr<Scheduler> scheduler;
        // The user's current locale ("en_US", "C"); empty: the system's.
        std::function<std::string()> currentLocale;
    };

    using Segments = std::vector<CaptionSegment>;
    using Completion = std::function<void(JobOutcome<Segments>)>;
    // An asynchronous step: it receives a stop token and a resume handle, and
    // calls the handle exactly once, from any thread.
    template <class T>
    using Operation = std::function<void(std::stop_token, std::function<void(JobOutcome<T>)>)>;

    // The time limit of a transcription is this plus the file's length: the
    // recogniser needs a fraction of real time, so long files need longer.
    static constexpr double baseTimeLimit = 120;
    // No word lasts less than this.
    static constexpr double minimumWordDuration = 0.12;

    explicit SpeechTranscriber(Services services);
    // Stops every transcription still running; their outcomes are dropped.
    ~SpeechTranscriber();
    SpeechTranscriber(const SpeechTranscriber&) = delete;
    SpeechTranscriber& operator=(const SpeechTranscriber&) = delete;

    // Transcribes the media file at `path` in `locale` ("" for the user's
    // current locale). `then` runs once on the GUI thread with the words in
    // the recogniser's order (empty for silence), a SpeechTranscriberError, or
    // media::CancellationError once `stop` was requested.
    void transcribe(std::string path, std::string locale, std::stop_token stop, Completion then);

    // Whether the recogniser can run on this computer for a locale identifier
    // ("" for the user's current locale). Asks nothing of the user.
    bool supportsOnDeviceRecognition(const std::string& language) const;

    // The supported languages, sorted by name as a file browser sorts names.
    std::vector<SpeechLanguage> languageChoices() const;

    // Runs `operation` against a clock of `seconds`: the first to end decides.
    // A value or error of the operation is handed on; an expired clock gives
    // SpeechTranscriberError::timedOut; a stop request gives the cancellation.
    // Either way the other side is stopped, and `then` runs on the GUI thread
    // only once both have ended.
    template <class T>
    void withTimeout(double seconds, std::stop_token stop, Operation<T> operation,
                     std::function<void(JobOutcome<T>)> then);

private:
    struct Transcription;
    struct Prepared;
    // Runs a task on the GUI thread unless the transcriber is gone by then.
    // The returned function may be called from any thread.
    std::function<void(std::function<void()>)> poster() const;

    void authorized(const std::shared_ptr<Transcription>& job, SpeechAuthorizationStatus status);
    void prepared(const std::shared_ptr<Transcription>& job, JobOutcome<Prepared> outcome);
    static void finish(const std::shared_ptr<Transcription>& job, JobOutcome<Segments> outcome);
    std::string resolvedLocale(const std::string& locale) const;

    Services services_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    JobRunner jobs_;
    std::stop_source lifetime_;
};

namespace detail {

// Passes a stop request on to another stop source.
struct RequestStop {
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};

} // namespace detail

template <class T>
void SpeechTranscriber::withTimeout(double seconds, std::stop_token stop, Operation<T> operation,
                                    std::function<void(JobOutcome<T>)> then) {
    // Both children end on the GUI thread; nothing here needs a lock.
    struct Group {
        std::stop_source children;
        std::optional<std::stop_callback<detail::RequestStop>> forward;
        std::optional<JobOutcome<T>> first;
        int running = 2;
        std::function<void(JobOutcome<T>)> then;

        void ended(JobOutcome<T> outcome) {
            if (!first) {
                first.emplace(std::move(outcome));
                children.request_stop();
            }
            if (--running > 0) return;
            forward.reset();
            auto done = std::exchange(then, {});
            done(std::move(*first));
        }
    };
    auto group = std::make_shared<Group>();
    group->then = std::move(then);
    const std::stop_token token = group->children.get_token();
    group->forward.emplace(std::move(stop), detail::RequestStop{group->children});

    operation(token, [post = poster(), group](JobOutcome<T> outcome) {
        post([group, outcome = std::move(outcome)]() mutable { group->ended(std::move(outcome)); });
    });
    jobs_.wait(seconds, token, [group, token] {
        group->ended(JobOutcome<T>::failure(
            token.stop_requested() ? std::make_exception_ptr(media::CancellationError())
                                   : std::make_exception_ptr(SpeechTranscriberError::timedOut())));
    });
}

} // namespace norvo::editor
