#pragma once

#include "core/FramblyProject.h"
#include "editor/jobs/JobHandle.h"

#include <QString>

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

    static constexpr const char* recoveryFileName = "Recovery.norvoframbly";

    // Cancels the pending write and writes `project` after a short wait.
    void scheduleAutosave(const FramblyProject& project);
    // Where the recovery file is kept: in the application's data folder.
    QString recoveryFile() const;
    // Drops the pending write and deletes the recovery file; a file that is
    // not there or cannot be deleted is no error. The project it would have
    // held was saved or given up.
    void removeRecovery();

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
