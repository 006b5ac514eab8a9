#include "editor/model/ExportState.h"

#include "editor/jobs/ProgressRelay.h"

#include <utility>

namespace norvo::editor {

// A job still running stops at its next check; its files go with it.
ExportState::~ExportState() {
    cancelTask();
    if (progressRelay_) progressRelay_->close();
}

void ExportState::startTask(JobHandle task, std::shared_ptr<ProgressRelay> progress) {
    exportTask_ = std::move(task);
    progressRelay_ = std::move(progress);
}

std::vector<std::function<void()>> ExportState::endTask() {
    exportTask_.reset();
    if (progressRelay_) progressRelay_->close();
    progressRelay_.reset();
    return std::exchange(exportFinishedHandlers_, {});
}

} // namespace norvo::editor
