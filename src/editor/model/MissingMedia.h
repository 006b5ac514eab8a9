#pragma once

#include "core/FramblyProject.h"
#include "core/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"

#include <functional>
#include <optional>
#include <set>

namespace norvo::editor {

class Document;
class JobRunner;

// The elements whose media file is gone, found by a check that runs after
// every commit.
class MissingMedia {
public:
    MissingMedia(const Document& document, JobRunner& jobs);
    ~MissingMedia();

    Observed<std::set<Uuid>> missingSceneIDs;
    Observed<std::set<Uuid>> missingAudioIDs;
    Observed<std::set<Uuid>> missingOverlayIDs;
    Observed<bool> isMusicMissing{false};

    // Cancels the running check and starts a new one; `completion` runs once
    // its results are stored.
    void refreshMissingMedia(std::function<void()> completion = {});

    // Missing elements, the music counting as one.
    int missingMediaCount() const;

    const std::optional<JobHandle>& missingMediaTask() const { return missingMediaTask_; }

private:
    void checkMissingMedia(JobHandle job, FramblyProject snapshot, std::function<void()> completion);

    const Document& document_;
    JobRunner& jobs_;
    std::optional<JobHandle> missingMediaTask_;
};

} // namespace norvo::editor
