#include "editor/model/Preview.h"

#include "core/project/Presets.h"
#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"
#include "editor/model/MediaAnalysis.h"
#include "editor/model/MediaFailure.h"
#include "editor/model/Playback.h"
#include "editor/model/Status.h"
#include "editor/ports/AppFolders.h"
#include "editor/ports/Clock.h"
#include "editor/ports/CompositionEngine.h"
#include "editor/ports/PreviewPlayer.h"
#include "engine/build/BuiltVideo.h"
#include "media/files/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace norvo::editor {

// What the engine made for one job: the composition, and the scratch folder
// that holds its files and goes with it.
struct Preview::Build {
    std::shared_ptr<const engine::BuiltVideo> video;
    std::shared_ptr<media::ScratchFolder> folder;
};

namespace {

// A private folder of its own for one build, in the temporary folder.
std::shared_ptr<media::ScratchFolder> makeScratchFolder(const QString& temporaryFolder) {
    const std::filesystem::path parent(temporaryFolder.toStdString());
    try {
        std::filesystem::create_directories(parent);
        return std::make_shared<media::ScratchFolder>(parent, Preview::scratchFolderPrefix);
    } catch (const std::filesystem::filesystem_error& failure) {
        throw std::runtime_error(
            "The preview's scratch folder could not be created: " + failure.code().message() + ".");
    }
}

} // namespace

// The job after its wait: prepares proxies, builds the composition (both off
// the GUI thread), installs it in the player and resumes where the user was.
// A job that was cancelled while the engine worked, or whose project was
// replaced by New or Open meanwhile, drops what it made and tells nobody.
void Preview::buildPreview(const JobStart& start, FramblyProject project, double renderScale) {
    jobs_.onOwnThread(
        [engine = engine_, project = std::move(project), renderScale, proxies = previewProxyCacheFolder(),
         stills = analysis_.stillCacheFolder(), stop = start.job.stopToken()] {
            return engine->plan(project, proxies, stills, ExportPreset::smallFile, renderScale,
                                proxyCacheNamespace, stop);
        },
        [this, start](JobOutcome<engine::RenderPlan> plan) {
            if (!plan.succeeded()) return fail(start, plan.error());
            if (stillWanted(start)) buildPlanned(start, std::move(plan.value()));
        });
}

void Preview::buildPlanned(const JobStart& start, engine::RenderPlan plan) {
    jobs_.onOwnThread(
        [engine = engine_, plan = std::move(plan), temporary = folders_.temporaryFolder(),
         stills = analysis_.stillCacheFolder(), stop = start.job.stopToken()] {
            Build build;
            build.folder = makeScratchFolder(temporary);
            build.video =
                engine->build(plan, QString::fromStdString(build.folder->path().string()), stills, stop);
            return build;
        },
        [this, start](JobOutcome<Build> built) {
            if (!built.succeeded()) return fail(start, built.error());
            if (stillWanted(start)) install(start, std::move(built.value()));
        });
}

// From here on the job runs to its end: a newer request that cancels it
// replaces its item in turn.
void Preview::install(const JobStart& start, Build build) {
    const double target = resumeTarget();
    previewResumeTime_.reset();
    player_.replaceCurrentItem(std::move(build.video));
    playback_.seekPlayerExactly(target,
                                [this, start, target, folder = std::move(build.folder)](bool) mutable {
                                    jobs_.onMain([this, start, target, folder = std::move(folder)] {
                                        finishInstall(start, target, folder);
                                    });
                                });
}

void Preview::finishInstall(const JobStart& start, double target,
                            std::shared_ptr<media::ScratchFolder> folder) {
    if (projectReplaced(start)) return;
    playback_.playhead.set(target);
    if (playback_.isPlaying()) player_.play();
    previewBuildSeconds.set(clock_.monotonicSeconds() - start.seconds);
    // The folder of the item just replaced goes only now that the new one plays.
    std::shared_ptr<media::ScratchFolder> replaced = std::exchange(previewFolder_, std::move(folder));
    isBuildingPreview.set(false);
    previewNeedsRebuild.set(false);
    replaced.reset();
}

// The job's folder is already gone with the build that failed. The resume time
// and the stale mark stay for the next build. The player keeps its item,
// unless a media file failed the build: the item then shows an earlier
// project, so it goes, and the canvas names the file that cannot be read (a
// missing one shows as missing) until a build succeeds.
void Preview::fail(const JobStart& start, const std::exception_ptr& error) {
    if (!stillWanted(start)) return;
    isBuildingPreview.set(false);
    if (const std::optional<MediaFailure> failure = mediaFailureOf(error)) {
        player_.replaceCurrentItem(nullptr);
        if (failure->kind != MediaFailure::Kind::missing) playback_.unreadableFile.set(failure->path);
    }
    status_.showFailure(error, document_.project(), QStringLiteral("The preview could not be built."));
}

bool Preview::stillWanted(const JobStart& start) {
    return !start.job.isCancelled() && !projectReplaced(start);
}

// New leaves the job running: it may still be the one that shows a build runs.
bool Preview::projectReplaced(const JobStart& start) {
    if (start.generation == document_.projectGeneration()) return false;
    if (isCurrentTask(start.job)) isBuildingPreview.set(false);
    return true;
}

bool Preview::isCurrentTask(const JobHandle& job) const {
    return previewTask_ && *previewTask_ == job;
}

double Preview::resumeTarget() const {
    double resume = playback_.playhead();
    if (previewResumeTime_) {
        resume = *previewResumeTime_;
    } else if (player_.hasCurrentItem() && std::isfinite(player_.currentTime())) {
        resume = player_.currentTime();
    }
    return std::min(atLeast(resume, 0), atLeast(Timeline::duration(document_.project()), 0));
}

} // namespace norvo::editor
