#include "editor/model/Recovery.h"

#include "core/FramblyProject.h"
#include "editor/jobs/JobRunner.h"
#include "editor/services/AppFolders.h"

#include <QDir>
#include <QFile>

namespace norvo::editor {

namespace {
// A burst of commits within this many seconds gives one recovery write.
constexpr double autosaveDelay = 0.5;
} // namespace

Recovery::Recovery(const AppFolders& folders, JobRunner& jobs) : folders_(folders), jobs_(jobs) {}

Recovery::~Recovery() {
    if (autosaveTask_) autosaveTask_->cancel();
}

void Recovery::scheduleAutosave(const FramblyProject& project) {
    if (autosaveTask_) autosaveTask_->cancel();
    const JobHandle job;
    autosaveTask_ = job;
    jobs_.wait(autosaveDelay, job.stopToken(), [this, job, project]() mutable {
        if (job.isCancelled()) return;
        writeRecovery(std::move(project));
    });
}

QString Recovery::recoveryFile() const {
    return QDir(folders_.dataFolder()).filePath(QString::fromLatin1(recoveryFileName));
}

void Recovery::removeRecovery() {
    if (autosaveTask_) autosaveTask_->cancel();
    QFile::remove(recoveryFile());
}

// Writes the recovery file. Not built yet: the committed project is dropped.
void Recovery::writeRecovery(FramblyProject) {}

} // namespace norvo::editor
