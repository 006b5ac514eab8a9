#include "editor/model/Recovery.h"

#include "core/project/FramblyProject.h"
#include "editor/files/ProjectFile.h"
#include "editor/files/RecoveryLocation.h"
#include "editor/files/RecoveryWrites.h"
#include "editor/jobs/JobRunner.h"
#include "editor/ports/AppFolders.h"
#include "editor/ports/Clock.h"

#include <QDir>

#include <algorithm>
#include <exception>
#include <utility>

namespace norvo::editor {

Recovery::Recovery(const AppFolders& folders, JobRunner& jobs, const Clock& clock,
                   std::optional<QString> testRecoveryFile)
    : folders_(folders), jobs_(jobs), clock_(clock), testRecoveryFile_(std::move(testRecoveryFile)),
      writes_(std::make_shared<RecoveryWrites>()) {}

Recovery::~Recovery() {
    cancelAutosave();
}

// The wait runs from the first commit the recovery file does not hold yet;
// later commits only replace the project it will write, so a steady stream of
// edits is still written every half second. The write itself takes time too
// (a large project's encoding and file), so the wait is shorter by as much as
// the last write took. Writes under way are never waited for: a later one
// that ends first makes an earlier one write nothing.
void Recovery::scheduleAutosave(const FramblyProject& project) {
    const bool pending = pendingProject_ && autosaveTask_ && !autosaveTask_->isCancelled();
    pendingProject_ = std::make_shared<const FramblyProject>(project);
    pendingNumber_ = ++lastNumber_;
    if (pending) return;
    const JobHandle job;
    autosaveTask_ = job;
    const double wait = std::clamp(autosaveDelay - lastWriteSeconds_, 0.0, autosaveDelay);
    jobs_.wait(wait, job.stopToken(), [this, job] {
        if (!job.isCancelled()) startWrite();
    });
}

void Recovery::startWrite() {
    if (!pendingProject_) return;
    jobs_.onOwnThread([writes = writes_, project = std::exchange(pendingProject_, nullptr),
                       number = pendingNumber_,
                       file = recoveryFile()] { writes->write(number, *project, file); },
                      [this, started = clock_.monotonicSeconds()](const JobOutcome<Done>&) {
                          lastWriteSeconds_ = clock_.monotonicSeconds() - started;
                      });
}

void Recovery::flushAutosave() {
    if (!autosaveTask_ || autosaveTask_->isCancelled() || !pendingProject_) return;
    autosaveTask_->cancel();
    writes_->write(pendingNumber_, *std::exchange(pendingProject_, nullptr), recoveryFile());
}

void Recovery::cancelAutosave() {
    if (autosaveTask_) autosaveTask_->cancel();
    pendingProject_.reset();
}

QString Recovery::recoveryFile() const {
    if (testRecoveryFile_)
        if (std::optional<QString> accepted = acceptedTestRecoveryFile(*testRecoveryFile_, QDir::tempPath()))
            return *accepted;
    return QDir(folders_.dataFolder()).filePath(QString::fromLatin1(recoveryFileName));
}

void Recovery::removeRecovery() {
    cancelAutosave();
    writes_->remove(lastNumber_, recoveryFile());
}

bool Recovery::beginOffer() {
    if (didOfferRecovery_) return false;
    didOfferRecovery_ = true;
    return true;
}

std::optional<FramblyProject> Recovery::readRecovery() const {
    try {
        return readProjectFile(recoveryFile());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace norvo::editor
