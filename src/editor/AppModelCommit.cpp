#include "editor/AppModel.h"

#include <cassert>

namespace norvo::editor {

namespace {

// Marks a commit as running for as long as it lives.
class CommitScope {
public:
    explicit CommitScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~CommitScope() { flag_ = false; }
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;

private:
    bool& flag_;
};

} // namespace

void AppModel::commit(bool rebuild, const std::unordered_map<Uuid, double>& photoHeadTrims) {
    // A reader of one of the notifications below must not commit again: the
    // steps would run out of order on a half-committed project.
    assert(!isCommitting_ && "the commit point was entered again from one of its notifications");
    if (isCommitting_) return;
    const CommitScope scope(isCommitting_);

    document_.reconcileConnectedItems(photoHeadTrims);
    analysis_.carryOver(document_.project(), document_.history().lastProjectState());
    document_.history().record(document_.project());

    document_.isDirty.set(true);
    missingMedia_.refreshMissingMedia();
    recovery_.scheduleAutosave(document_.project());
    if (rebuild) preview_.schedulePreview();
}

void AppModel::commitLiveEdit() {
    preview_.markStale();
    commit(true);
}

// A reader of the commit point's notifications must not step the history
// either: the commit would go on with another project than it began with.
void AppModel::undo() {
    assert(!isCommitting_ && "undo was called from a notification of the commit point");
    if (isCommitting_ || exportState_.isExporting()) return;
    if (std::optional<FramblyProject> restored = document_.history().stepBack(document_.project())) {
        const FramblyProject before = document_.project();
        document_.project.set(std::move(*restored));
        analysis_.restoreAfterHistoryStep(before);
        afterHistoryStep();
    }
}

void AppModel::redo() {
    assert(!isCommitting_ && "redo was called from a notification of the commit point");
    if (isCommitting_ || exportState_.isExporting()) return;
    if (std::optional<FramblyProject> restored = document_.history().stepForward(document_.project())) {
        const FramblyProject before = document_.project();
        document_.project.set(std::move(*restored));
        analysis_.restoreAfterHistoryStep(before);
        afterHistoryStep();
    }
}

// The recovery file follows the history as it follows commits, so that a
// crash brings back what the window showed, not what was undone.
void AppModel::afterHistoryStep() {
    selection_.repairSelection();
    document_.isDirty.set(true);
    missingMedia_.refreshMissingMedia();
    recovery_.scheduleAutosave(document_.project());
    analysis_.loadMusicAnalysis();
    analysis_.loadAudioAnalysis();
    analysis_.loadSceneAnalysis();
    preview_.schedulePreview();
}

} // namespace norvo::editor
