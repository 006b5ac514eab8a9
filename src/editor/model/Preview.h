#pragma once

#include "core/FramblyProject.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"
#include "editor/model/PreviewQuality.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace norvo::editor {

class AppFolders;
class CompositionEngine;
class Document;
class JobRunner;
class PreviewPlayer;
class SettingsStore;

// The preview build: the composition the player plays, rebuilt a moment after
// each edit that needs it, at the quality the user chose.
class Preview {
public:
    static constexpr const char* previewQualityKey = "norvo.video-frambly.previewQuality";

    Preview(const Document& document, PreviewPlayer& player, CompositionEngine& engine,
            const AppFolders& folders, SettingsStore& settings, JobRunner& jobs);
    ~Preview();

    // Read from the settings at start; a change is stored and rebuilds the
    // preview, an equal assignment does neither.
    Observed<PreviewQuality> previewQuality;
    // Seconds the last successful build took.
    Observed<double> previewBuildSeconds{0};
    Observed<bool> isBuildingPreview{false};
    // The player's composition is older than the project because live edits
    // skipped the build.
    Observed<bool> previewNeedsRebuild{false};
    // Counts live scene edits; the canvas redraws the selected scene on each.
    Observed<std::int64_t> scenePreviewRevision{0};

    // Cancels the running build and asks for a new one after a short wait, or
    // empties the player when the project has no scenes.
    void schedulePreview();
    // Drops a running build and marks the player's composition as stale; the
    // player keeps what it has until the next build.
    void markStale();

    const std::optional<JobHandle>& previewTask() const { return previewTask_; }
    // Timeline time at which the next build resumes the player (one shot).
    const std::optional<double>& previewResumeTime() const { return previewResumeTime_; }
    void setPreviewResumeTime(std::optional<double> time) { previewResumeTime_ = time; }
    // Scratch folder of the current build.
    const std::optional<QString>& previewFolder() const { return previewFolder_; }
    void setPreviewFolder(std::optional<QString> folder) { previewFolder_ = std::move(folder); }

    // Where preview proxies are cached.
    QString previewProxyCacheFolder() const;

private:
    void buildPreview(JobHandle job, FramblyProject project, double renderScale);
    void removePreviewFolder();

    const Document& document_;
    PreviewPlayer& player_;
    CompositionEngine& engine_;
    const AppFolders& folders_;
    SettingsStore& settings_;
    JobRunner& jobs_;

    std::optional<JobHandle> previewTask_;
    std::optional<double> previewResumeTime_;
    std::optional<QString> previewFolder_;
};

} // namespace norvo::editor
