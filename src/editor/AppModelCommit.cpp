#include "editor/AppModel.h"

#include "core/SceneConnections.h"

#include <algorithm>
#include <cassert>

namespace norvo::editor {

namespace {

// The history keeps at most this many projects.
constexpr std::size_t undoLimit = 100;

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

// `previous` with each replaced scene under the identifier of the scene that
// replaced it, so that the items following the old clip follow the new one.
FramblyProject withReplacedScenes(FramblyProject previous, const std::map<Uuid, Uuid>& replaced) {
    for (Scene& scene : previous.scenes)
        if (const auto found = replaced.find(scene.id); found != replaced.end()) scene.id = found->second;
    return previous;
}

} // namespace

void AppModel::changed(bool rebuild, const std::unordered_map<Uuid, double>& photoHeadTrims) {
    // A reader of one of the notifications below must not commit again: the
    // steps would run out of order on a half-committed project.
    assert(!isCommitting_ && "the commit point was entered again from one of its notifications");
    if (isCommitting_) return;
    const CommitScope scope(isCommitting_);

    editProject(
        [&](FramblyProject& project) { SceneConnections::relinkMovedItems(project, lastProjectState); });
    const FramblyProject previous = withReplacedScenes(lastProjectState, replacedSceneIDs);
    editProject(
        [&](FramblyProject& project) { SceneConnections::synchronize(project, previous, photoHeadTrims); });
    replacedSceneIDs.clear();
    editProject([&](FramblyProject& project) { SceneConnections::linkNewItems(project, lastProjectState); });

    carryWaveformsOver();
    carryThumbnailsOver();
    if (!(project_ == lastProjectState)) recordUndoStep();

    setIsDirty(true);
    refreshMissingMedia();
    scheduleAutosave();
    if (rebuild) schedulePreview();
}

// A new audio clip of a file that a clip of the last committed project used
// shows that clip's waveform at once.
void AppModel::carryWaveformsOver() {
    for (const AudioClip& clip : project_.audioClips) {
        if (audioWaveforms_.contains(clip.id)) continue;
        const auto match =
            std::find_if(lastProjectState.audioClips.begin(), lastProjectState.audioClips.end(),
                         [&](const AudioClip& old) { return old.path == clip.path; });
        if (match == lastProjectState.audioClips.end()) continue;
        editAudioWaveforms([&](std::map<Uuid, Samples>& waveforms) {
            if (const auto found = waveforms.find(match->id); found != waveforms.end())
                waveforms[clip.id] = found->second;
        });
    }
}

// The same for the thumbnails of overlays, kept under their scene's identifier.
void AppModel::carryThumbnailsOver() {
    for (const VisualOverlay& overlay : project_.overlays) {
        if (thumbnails_.contains(overlay.scene.id)) continue;
        const auto match =
            std::find_if(lastProjectState.overlays.begin(), lastProjectState.overlays.end(),
                         [&](const VisualOverlay& old) { return old.scene.path == overlay.scene.path; });
        if (match == lastProjectState.overlays.end()) continue;
        editThumbnails([&](std::map<Uuid, QByteArray>& thumbnails) {
            if (const auto found = thumbnails.find(match->scene.id); found != thumbnails.end())
                thumbnails[overlay.scene.id] = found->second;
        });
    }
}

void AppModel::recordUndoStep() {
    if (undoProjects.size() >= undoLimit) undoProjects.erase(undoProjects.begin());
    undoProjects.push_back(std::move(lastProjectState));
    redoProjects.clear();
    lastProjectState = project_;
}

void AppModel::undo() {
    restoreFromHistory(undoProjects, redoProjects);
}

void AppModel::redo() {
    restoreFromHistory(redoProjects, undoProjects);
}

void AppModel::restoreFromHistory(std::vector<FramblyProject>& from, std::vector<FramblyProject>& to) {
    if (from.empty() || isExporting_) return;
    FramblyProject restored = std::move(from.back());
    from.pop_back();
    to.push_back(project_);
    setProject(restored);
    lastProjectState = std::move(restored);
    repairSelection();
    setIsDirty(true);
    refreshMissingMedia();
    loadMusicAnalysis();
    loadAudioAnalysis();
    loadSceneAnalysis();
    schedulePreview();
}

} // namespace norvo::editor
