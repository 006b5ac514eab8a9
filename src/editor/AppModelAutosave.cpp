#include "editor/AppModel.h"

namespace norvo::editor {

namespace {
// A burst of commits within this many seconds gives one recovery write.
constexpr double autosaveDelay = 0.5;
} // namespace

void AppModel::scheduleAutosave() {
    if (autosaveTask) autosaveTask->cancel();
    const JobHandle job;
    autosaveTask = job;
    jobs_.wait(autosaveDelay, job.stopToken(), [this, job, project = project_]() mutable {
        if (job.isCancelled()) return;
        writeRecovery(std::move(project));
    });
}

// Writes the recovery file. Not built yet: the committed project is dropped.
void AppModel::writeRecovery(FramblyProject) {}

} // namespace norvo::editor
