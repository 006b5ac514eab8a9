/*
 * Keeps the observed sets of scenes, overlays and audio clips whose media file is gone, plus the
 * music flag, in step with the document by scanning a copy of the project in the background.
 * refreshMissingMedia cancels the previous job, keeps a fresh handle and passes a shared snapshot
 * to checkMissingMedia. Its result callback writes the sets only when that job was not cancelled,
 * the scan succeeded and the project still equals the snapshot. missingPaths maps the stored IDs
 * back to the paths of whatever project it is given.
 */
#include "editor/model/MissingMedia.h"

#include "editor/files/MediaLocations.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"

#include <string_view>
#include <unordered_set>

namespace norvo::editor {

MissingMedia::MissingMedia(const Document& document, JobRunner& jobs) : document_(document), jobs_(jobs) {}

MissingMedia::~MissingMedia() {
    cancelCheck();
}

void MissingMedia::refreshMissingMedia(std::function<void()> completion) {
    cancelCheck();
    // A new handle for each refresh; the copy kept in missingMediaTask_ is the one cancelCheck
    // cancels, and the callback checks this one.
    const JobHandle job;
    missingMediaTask_ = job;
    // The copy is taken now, on the GUI thread, and shared by the scan and the callback, so the
    // final comparison is against exactly what was scanned.
    checkMissingMedia(job, std::make_shared<const FramblyProject>(document_.project()),
                      std::move(completion));
}

void MissingMedia::cancelCheck() {
    if (missingMediaTask_) missingMediaTask_->cancel();
}

void MissingMedia::reset() {
    cancelCheck();
    missingSceneIDs.set({});
    missingOverlayIDs.set({});
    missingAudioIDs.set({});
    isMusicMissing.set(false);
}

// Each ID counts once and the music adds one: 2 scenes, 1 overlay and missing music give 4.
int MissingMedia::missingMediaCount() const {
    return static_cast<int>(missingSceneIDs().size() + missingOverlayIDs().size() +
                            missingAudioIDs().size()) +
           (isMusicMissing() ? 1 : 0);
}

std::vector<std::string_view> MissingMedia::missingPaths(const FramblyProject& project) const {
    std::vector<std::string_view> paths;
    // Holds views into `project`'s strings, so a path used by several elements is added once,
    // where it first occurs.
    std::unordered_set<std::string_view> seen;
    const auto add = [&](const std::string& path) {
        if (seen.insert(path).second) paths.push_back(path);
    };
    for (const Scene& scene : project.scenes)
        if (missingSceneIDs().contains(scene.id)) add(scene.path);
    for (const VisualOverlay& overlay : project.overlays)
        if (missingOverlayIDs().contains(overlay.id)) add(overlay.scene.path);
    for (const AudioClip& clip : project.audioClips)
        if (missingAudioIDs().contains(clip.id)) add(clip.path);
    // The music is checked for presence because the flag comes from the last check and `project`
    // may have no music.
    if (project.music && isMusicMissing()) add(project.music->path);
    return paths;
}

// A cancelled check still finishes its scan; only its results are dropped.
void MissingMedia::checkMissingMedia(JobHandle job, std::shared_ptr<const FramblyProject> snapshot,
                                     std::function<void()> completion) {
    jobs_.inBackground(
        [snapshot] { return findMissingMedia(*snapshot); },
        [this, job, snapshot, completion = std::move(completion)](JobOutcome<MissingMediaFindings> outcome) {
            // A cancelled or failed job leaves the sets as they were and does not run the
            // completion.
            if (job.isCancelled() || !outcome.succeeded()) return;
            // Edited since the snapshot: the findings describe an old project and are dropped,
            // completion included.
            if (document_.project() != *snapshot) return;
            MissingMediaFindings& found = outcome.value();
            // Each set notifies its readers only when its contents differ from before.
            missingSceneIDs.set(std::move(found.sceneIDs));
            missingOverlayIDs.set(std::move(found.overlayIDs));
            missingAudioIDs.set(std::move(found.audioIDs));
            isMusicMissing.set(found.isMusicMissing);
            if (completion) completion();
        });
}

} // namespace norvo::editor
