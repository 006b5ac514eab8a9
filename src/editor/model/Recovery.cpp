#include "editor/model/Recovery.h"

#include "core/FramblyProject.h"
#include "editor/files/ProjectFile.h"
#include "editor/files/RecoveryLocation.h"
#include "editor/jobs/JobRunner.h"
#include "editor/ports/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace norvo::editor {

Recovery::Recovery(const AppFolders& folders, JobRunner& jobs, std::optional<QString> testRecoveryFile)
    : folders_(folders), jobs_(jobs), testRecoveryFile_(std::move(testRecoveryFile)) {}

Recovery::~Recovery() {
    cancelAutosave();
}

// The wait runs from the first commit the recovery file does not hold yet;
// later commits only replace the project it will write, so a steady stream of
// edits is still written every half second. A write that has begun is not
// stopped: it runs on the GUI thread in one go.
void Recovery::scheduleAutosave(const FramblyProject& project) {
    const bool pending = pendingProject_ && autosaveTask_ && !autosaveTask_->isCancelled();
    pendingProject_ = std::make_shared<const FramblyProject>(project);
    if (pending) return;
    const JobHandle job;
    autosaveTask_ = job;
    jobs_.wait(autosaveDelay, job.stopToken(), [this, job] {
        if (job.isCancelled() || !pendingProject_) return;
        const std::shared_ptr<const FramblyProject> latest = std::move(pendingProject_);
        writeRecovery(*latest);
    });
}

void Recovery::flushAutosave() {
    if (!autosaveTask_ || autosaveTask_->isCancelled() || !pendingProject_) return;
    const std::shared_ptr<const FramblyProject> project = std::move(pendingProject_);
    autosaveTask_->cancel();
    writeRecovery(*project);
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
    QFile::remove(recoveryFile());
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

void Recovery::writeRecovery(const FramblyProject& project) const {
    const QString file = recoveryFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return;
    try {
        writeRecoveryFile(project, file);
    } catch (const std::exception&) {
    }
}

} // namespace norvo::editor
