#pragma once

#include "core/project/FramblyProject.h"
#include "editor/jobs/JobHandle.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace norvo::editor {

class AppFolders;
class Clock;
class JobRunner;
class RecoveryWrites;

// The recovery file: written a moment after each commit, undo and redo,
// offered once at the next start after a crash, removed on a clean quit.
class Recovery {
public:
    // `testRecoveryFile` is where the tests' environment variable asks the
    // file to be; it is used only when acceptable (see
    // `acceptedTestRecoveryFile`), else the file stays in its usual place.
    Recovery(const AppFolders& folders, JobRunner& jobs, const Clock& clock,
             std::optional<QString> testRecoveryFile = {});
    ~Recovery();
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    static constexpr const char* recoveryFileName = "Recovery.norvoframbly";
    // The longest time a committed edit waits before the recovery file holds
    // it, however often edits follow.
    static constexpr double autosaveDelay = 0.5;

    // Writes `project`, a copy taken now, so that the file holds it at most
    // autosaveDelay after the first commit not yet written: the write starts
    // that long after it, less the time the last write took, and is encoded
    // and written on a thread of its own. A commit while a write is pending
    // only replaces the project that write will hold.
    void scheduleAutosave(const FramblyProject& project);
    // Writes the pending project at once, on the calling thread, rather than
    // after its wait; nothing when no write is pending.
    void flushAutosave();
    // Drops the pending write.
    void cancelAutosave();
    // Where the recovery file is kept: in the application's data folder,
    // unless the tests put it elsewhere. Worked out on every call.
    QString recoveryFile() const;
    // Drops the pending write and the writes under way, and deletes the
    // recovery file; a file that is not there or cannot be deleted is no
    // error. The project it would have held was saved or given up.
    void removeRecovery();

    // Marks the offer of recovery as made; true only the first time in a run.
    bool beginOffer();
    // The project of the recovery file, brought to the current version; none
    // when there is no file or it holds no project of a version this editor
    // reads (the file is left as it is).
    std::optional<FramblyProject> readRecovery() const;

    const std::optional<JobHandle>& autosaveTask() const { return autosaveTask_; }
    // Recovery of an autosaved project was offered in this run.
    bool didOfferRecovery() const { return didOfferRecovery_; }

private:
    // Hands the pending project to a thread of its own to be written.
    void startWrite();

    const AppFolders& folders_;
    JobRunner& jobs_;
    const Clock& clock_;
    std::optional<QString> testRecoveryFile_;
    std::shared_ptr<RecoveryWrites> writes_;
    std::optional<JobHandle> autosaveTask_;
    // The project of the pending write and its number, until it is written
    // or dropped. Each committed project gets the next number.
    std::shared_ptr<const FramblyProject> pendingProject_;
    std::uint64_t pendingNumber_ = 0;
    std::uint64_t lastNumber_ = 0;
    // How long the last write took, from its start to its end.
    double lastWriteSeconds_ = 0;
    bool didOfferRecovery_ = false;
};

} // namespace norvo::editor
