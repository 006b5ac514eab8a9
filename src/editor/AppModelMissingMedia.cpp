#include "editor/AppModel.h"

namespace norvo::editor {

void AppModel::refreshMissingMedia(std::function<void()> completion) {
    if (missingMediaTask) missingMediaTask->cancel();
    const JobHandle job;
    missingMediaTask = job;
    checkMissingMedia(job, project_, std::move(completion));
}

// Looks for the media files of the snapshot that no longer exist. Not built
// yet: the check finds nothing and never completes.
void AppModel::checkMissingMedia(JobHandle, FramblyProject, std::function<void()>) {}

} // namespace norvo::editor
