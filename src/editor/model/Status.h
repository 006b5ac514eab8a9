#pragma once

#include "editor/model/Observed.h"
#include "editor/model/SaidMediaFailures.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace norvo {
struct FramblyProject;
}

namespace norvo::editor {

// One long media operation under way (an import, a replace, captions…).
// Copies share the operation; it ends when `end()` is called on any copy or
// the last copy is gone, whichever comes first. Use and drop it on the GUI
// thread; it outlives the model harmlessly.
class LoadingScope {
public:
    LoadingScope() = default;
    void end();

private:
    friend class Status;
    struct Ticket;
    explicit LoadingScope(std::shared_ptr<Ticket> ticket) : ticket_(std::move(ticket)) {}
    std::shared_ptr<Ticket> ticket_;
};

// What the windows show about the editor as a whole: the error alert, the
// status line, long media work under way, a drag over the window and the UI
// tests' readiness.
class Status {
public:
    Status();

    // Text of the error alert; none means no alert is shown.
    Observed<std::optional<QString>> errorMessage;
    // One-line caption for outcomes and cancellations.
    Observed<std::optional<QString>> statusMessage;
    // A long media operation runs; conflicting commands refuse meanwhile.
    // Held while any operation begun with `beginLoading` runs: write it only
    // through that.
    Observed<bool> isLoading{false};
    // A drag of files hovers over the window.
    Observed<bool> isDropTargeted{false};
    // The UI-test fixture project is loaded and plays.
    Observed<bool> uiTestingReady{false};

    // Counts one more operation under way until the scope ends.
    LoadingScope beginLoading();

    // Shows what a preview build or playback failed with: a media failure
    // names its file and the items of `project` that use it, and is shown
    // only the first time (see SaidMediaFailures); any other error shows its
    // own text, or `fallback` when it has none.
    void showFailure(const std::exception_ptr& error, const FramblyProject& project, const QString& fallback);
    // The media failures told so far.
    SaidMediaFailures& saidMediaFailures() { return said_; }

private:
    friend class LoadingScope;
    struct Count;
    std::shared_ptr<Count> count_;
    SaidMediaFailures said_;
};

} // namespace norvo::editor
