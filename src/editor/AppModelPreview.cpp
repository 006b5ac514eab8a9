/*
 * Schedules a debounced rebuild of the preview. Each request cancels the previous wait, and a
 * build starts only if no newer request arrives within the delay. The project and render scale are
 * captured when the request is made, not when the wait ends.
 */
#include "editor/AppModel.h"

#include <QDir>

namespace norvo::editor {

namespace {
// A burst of requests within this many seconds gives one build.
constexpr double previewRequestDelay = 0.26;
} // namespace

void AppModel::schedulePreview() {
    if (previewTask) previewTask->cancel();
    setIsBuildingPreview(!project_.scenes.empty());
    // An empty project clears the player's item and deletes the preview folder instead.
    if (project_.scenes.empty()) {
        player_->replaceCurrentItem(nullptr);
        removePreviewFolder();
        setIsBuildingPreview(false);
        return;
    }
    const JobHandle job;
    previewTask = job;
    jobs_.wait(previewRequestDelay, job.stopToken(),
               [this, job, project = project_, scale = renderScale(previewQuality_)]() mutable {
                   if (job.isCancelled()) return;
                   buildPreview(job, std::move(project), scale);
               });
}

void AppModel::removePreviewFolder() {
    if (previewFolder) QDir(*previewFolder).removeRecursively();
    previewFolder.reset();
}

} // namespace norvo::editor
