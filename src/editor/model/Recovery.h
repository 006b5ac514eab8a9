#pragma once

#include "core/FramblyProject.h"
#include "editor/jobs/JobHandle.h"

#include <optional>

namespace norvo::editor {

class AppFolders;
class JobRunner;

// The recovery file: written a moment after each commit, offered once at the
// next start after a crash, removed on a clean quit.
class Recovery {
public:
    Recovery(const AppFolders& folders, JobRunner& jobs);
    ~Recovery();

    // Cancels the pending write and writes `project` after a short wait.
    void scheduleAutosave(const FramblyProject& project);

    const std::optional<JobHandle>& autosaveTask() const { return autosaveTask_; }
    // Recovery of an autosaved project was offered in this run.
    bool didOfferRecovery() const { return didOfferRecovery_; }

private:
    void writeRecovery(FramblyProject project);

    const AppFolders& folders_;
    JobRunner& jobs_;
    std::optional<JobHandle> autosaveTask_;
    bool didOfferRecovery_ = false;
};

} // namespace norvo::editor
