/*
 * Counts the long media operations under way so that isLoading stays true until the last one ends,
 * and turns failures into alert text. beginLoading raises a shared count and returns a
 * LoadingScope whose Ticket holds only a weak pointer to that count. The first end() or the
 * ticket's destruction releases one count, so a scope that outlives the Status changes nothing.
 */
#include "editor/model/Status.h"

#include "editor/jobs/FailureText.h"
#include "editor/model/MediaFailure.h"

namespace norvo::editor {

struct Status::Count {
    explicit Count(Observed<bool>& flag) : flag(flag) {}
    void release() {
        // Only the release that brings the count to zero clears the flag: with two loads begun,
        // the first one ending leaves running at 1 and isLoading true.
        if (--running == 0) flag.set(false);
    }
    Observed<bool>& flag;
    int running = 0;
};

struct LoadingScope::Ticket {
    explicit Ticket(std::weak_ptr<Status::Count> count) : count(std::move(count)) {}
    ~Ticket() { finish(); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    void finish() {
        // Guards against a double release, since end() followed by the destruction of the last
        // copy would otherwise count down twice.
        if (ended) return;
        ended = true;
        if (const auto running = count.lock()) running->release();
    }
    std::weak_ptr<Status::Count> count;
    bool ended = false;
};

void LoadingScope::end() {
    if (ticket_) ticket_->finish();
}

Status::Status() : count_(std::make_shared<Count>(isLoading)) {}

void Status::showFailure(const std::exception_ptr& error, const FramblyProject& project,
                         const QString& fallback) {
    if (const std::optional<MediaFailure> failure = mediaFailureOf(error)) {
        // A media failure already told is dropped: the alert keeps its text and the generic
        // message below is not used.
        if (said_.tellOnce(*failure)) errorMessage.set(mediaFailureText(*failure, project));
        return;
    }
    errorMessage.set(failureText(error, fallback));
}

LoadingScope Status::beginLoading() {
    ++count_->running;
    isLoading.set(true);
    return LoadingScope(std::make_shared<LoadingScope::Ticket>(count_));
}

} // namespace norvo::editor
