#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"
#include "editor/model/PreviewQuality.h"
#include "engine/build/RenderPlan.h"
#include "engine/proxies/ProxyCacheNames.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace norvo::media {
class ScratchFolder;
}

namespace norvo::editor {

class AppFolders;
class Clock;
class CompositionEngine;
class Document;
class JobRunner;
class MediaAnalysis;
class Playback;
class PreviewPlayer;
class SettingsStore;
class Status;

// The preview build: the composition the player plays, rebuilt a moment after
// each edit that needs it, at the quality the user chose, and resumed where
// the user was watching. Each build's files live in a scratch folder of its
// own, kept while its item is in the player.
class Preview {
public:
    static constexpr const char* previewQualityKey = "norvo.video-frambly.previewQuality";
    // Namespace of the preview's proxy movies in the proxy cache.
    static constexpr const char* proxyCacheNamespace = engine::previewProxyNamespace;
    // Name prefix of the builds' scratch folders in the temporary folder.
    static constexpr const char* scratchFolderPrefix = "NorvoFramblyPreview-";
    // A burst of requests within this many seconds gives one build.
    static constexpr double requestDelay = 0.26;

    // `analysis` names the still cache and `status` shows build errors; both
    // are read only once a build runs.
    Preview(const Document& document, Playback& playback, Status& status, const MediaAnalysis& analysis,
            PreviewPlayer& player, std::shared_ptr<CompositionEngine> engine, const AppFolders& folders,
            const Clock& clock, SettingsStore& settings, JobRunner& jobs);
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Read from the settings at start; a change is stored and rebuilds the
    // preview, an equal assignment does neither.
    Observed<PreviewQuality> previewQuality;
    // Seconds the last successful build took, from the end of the request's
    // wait until the player stood at the resume time.
    Observed<double> previewBuildSeconds{0};
    // A request waits or a build runs.
    Observed<bool> isBuildingPreview{false};
    // The player's composition is older than the project after a live edit,
    // until a build is installed.
    Observed<bool> previewNeedsRebuild{false};
    // Counts live scene edits; the canvas redraws the selected scene on each.
    Observed<std::int64_t> scenePreviewRevision{0};

    // Cancels the running build and asks for a new one after a short wait, or
    // empties the player when the project has no scenes.
    void schedulePreview();
    // Drops a running build and marks the player's composition as stale; the
    // player keeps what it has until the next build.
    void markStale();
    // Drops a running build or a waiting request, for a project being opened;
    // the player keeps its item until it is replaced.
    void cancelBuild();
    // Deletes the scratch folder of the installed build, once the player no
    // longer plays it: the project lost its scenes, or a new project starts.
    void removePreviewFolder();

    const std::optional<JobHandle>& previewTask() const { return previewTask_; }
    // Timeline time at which the next build resumes the player (one shot).
    const std::optional<double>& previewResumeTime() const { return previewResumeTime_; }
    void setPreviewResumeTime(std::optional<double> time) { previewResumeTime_ = time; }
    // Scratch folder of the installed build.
    std::optional<QString> previewFolder() const;

    // Where preview proxies are cached.
    QString previewProxyCacheFolder() const;

private:
    struct Build;
    // What one job noted when it began.
    struct JobStart {
        JobHandle job;
        Uuid generation;
        double seconds = 0; // on the monotonic clock, after the request's wait
    };

    void buildPreview(const JobStart& start, FramblyProject project, double renderScale);
    void buildPlanned(const JobStart& start, engine::RenderPlan plan);
    void install(const JobStart& start, Build build);
    void finishInstall(const JobStart& start, double target, std::shared_ptr<media::ScratchFolder> folder);
    void fail(const JobStart& start, const std::exception_ptr& error);
    // A job's result arrived: false when it must not be used (the job was
    // cancelled, or its project replaced).
    bool stillWanted(const JobStart& start);
    // New or Open replaced the project the job started for: the job ends,
    // setting nothing but, while it is the current task, the building flag.
    bool projectReplaced(const JobStart& start);
    bool isCurrentTask(const JobHandle& job) const;
    // Where the player resumes after an install: the one-shot resume time,
    // else the previous item's time, else the playhead; within the project.
    double resumeTarget() const;

    const Document& document_;
    Playback& playback_;
    Status& status_;
    const MediaAnalysis& analysis_;
    PreviewPlayer& player_;
    std::shared_ptr<CompositionEngine> engine_;
    const AppFolders& folders_;
    const Clock& clock_;
    SettingsStore& settings_;
    JobRunner& jobs_;

    std::optional<JobHandle> previewTask_;
    std::optional<double> previewResumeTime_;
    std::shared_ptr<media::ScratchFolder> previewFolder_;
};

} // namespace norvo::editor
