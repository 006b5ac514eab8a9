/*
 * Schedules the preview builds that feed the player. schedulePreview cancels any earlier request;
 * with no scenes it empties the player, otherwise it waits requestDelay and then starts
 * buildPreview with a copy of the project, its generation and the render scale. previewQuality is
 * built with an after-write action that stores a changed quality and schedules a new build.
 * markStale and cancelBuild both stop the current job but leave the flags differently.
 * previewFolder_ keeps the installed build's scratch folder until it is removed.
 */
#include "editor/model/Preview.h"

#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"
#include "editor/ports/AppFolders.h"
#include "editor/ports/Clock.h"
#include "editor/ports/PreviewPlayer.h"
#include "editor/ports/SettingsStore.h"
#include "media/files/ScratchFolder.h"

#include <QDir>

namespace norvo::editor {

namespace {

PreviewQuality storedPreviewQuality(const SettingsStore& settings) {
    // Only the stored string "full" gives full quality; any other value, or none at all, gives
    // half.
    return settings.string(QString::fromLatin1(Preview::previewQualityKey)).value_or(QString()) ==
                   QLatin1String("full")
               ? PreviewQuality::full
               : PreviewQuality::half;
}

} // namespace

Preview::Preview(const Document& document, Playback& playback, Status& status, const MediaAnalysis& analysis,
                 PreviewPlayer& player, std::shared_ptr<CompositionEngine> engine, const AppFolders& folders,
                 const Clock& clock, SettingsStore& settings, JobRunner& jobs)
    : previewQuality(storedPreviewQuality(settings),
                     [this](const PreviewQuality& old) {
                         // The action runs after every write, so this comparison is what keeps an
                         // equal assignment from storing or rebuilding.
                         if (previewQuality() == old) return;
                         settings_.setString(QString::fromLatin1(previewQualityKey),
                                             QString::fromLatin1(rawValue(previewQuality())));
                         schedulePreview();
                     }),
      document_(document), playback_(playback), status_(status), analysis_(analysis), player_(player),
      engine_(std::move(engine)), folders_(folders), clock_(clock), settings_(settings), jobs_(jobs) {}

Preview::~Preview() {
    if (previewTask_) previewTask_->cancel();
}

void Preview::schedulePreview() {
    if (previewTask_) previewTask_->cancel();
    const FramblyProject& project = document_.project();
    isBuildingPreview.set(!project.scenes.empty());
    if (project.scenes.empty()) {
        // The player's item is dropped before its scratch folder is released, because the item
        // plays files in that folder.
        player_.replaceCurrentItem(nullptr);
        removePreviewFolder();
        isBuildingPreview.set(false);
        return;
    }
    const JobHandle job;
    previewTask_ = job;
    // The request belongs to the project open now, even when New or Open
    // comes during the wait.
    jobs_.wait(requestDelay, job.stopToken(),
               [this, job, generation = document_.projectGeneration(), project,
                scale = renderScale(previewQuality())]() mutable {
                   // Cancelled during the wait by a newer request, markStale or cancelBuild.
                   if (job.isCancelled()) return;
                   // The clock is read after the wait, so previewBuildSeconds leaves out
                   // requestDelay.
                   const JobStart start{job, generation, clock_.monotonicSeconds()};
                   if (projectReplaced(start)) return;
                   buildPreview(start, std::move(project), scale);
               });
}

void Preview::markStale() {
    if (previewTask_) previewTask_->cancel();
    // Unlike cancelBuild, this forgets the handle, so previewTask() reports no job.
    previewTask_.reset();
    isBuildingPreview.set(false);
    previewNeedsRebuild.set(true);
}

void Preview::cancelBuild() {
    if (previewTask_) previewTask_->cancel();
    isBuildingPreview.set(false);
}

void Preview::removePreviewFolder() {
    // Releases this object's share of the folder; it is deleted only when no other owner still
    // holds it.
    previewFolder_.reset();
}

std::optional<QString> Preview::previewFolder() const {
    if (!previewFolder_) return std::nullopt;
    return QString::fromStdString(previewFolder_->path().string());
}

QString Preview::previewProxyCacheFolder() const {
    // A fixed subfolder of the app's cache folder.
    return QDir(folders_.cacheFolder()).filePath(QStringLiteral("Preview Proxies"));
}

} // namespace norvo::editor
