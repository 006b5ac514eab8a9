#pragma once

#include "core/values/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/ExportPhase.h"
#include "editor/model/Observed.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norvo::editor {

class ProgressRelay;

// The running export: whether one runs, its phase and progress.
class ExportState {
public:
    ExportState() = default;
    ~ExportState();
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    Observed<bool> isExporting{false};
    // From 0 to 1.
    Observed<double> exportProgress{0};
    Observed<ExportPhase> exportPhase{ExportPhase::preparing};

    const std::optional<JobHandle>& exportTask() const { return exportTask_; }
    // Asks the running export's job, if any, to stop at its next check.
    void cancelTask() {
        if (exportTask_) exportTask_->cancel();
    }
    // Runs `handler` once, after the handlers before it, when the running
    // export ends.
    void whenExportFinishes(std::function<void()> handler) {
        exportFinishedHandlers_.push_back(std::move(handler));
    }
    const std::vector<std::function<void()>>& exportFinishedHandlers() const {
        return exportFinishedHandlers_;
    }

    // The job of the export that now starts, and the relay of its progress.
    void startTask(JobHandle task, std::shared_ptr<ProgressRelay> progress);
    // Forgets the job, stops its progress from arriving, and hands over the
    // handlers waiting for the end, in the order they were given; the list is
    // empty afterwards.
    std::vector<std::function<void()>> endTask();

    // The identifier of the next staging file: a new random one, unless a
    // test has given its own source.
    Uuid newStagingID() const { return stagingIDs_ ? stagingIDs_() : Uuid::random(); }
    void setStagingIDs(std::function<Uuid()> source) { stagingIDs_ = std::move(source); }

private:
    std::optional<JobHandle> exportTask_;
    std::shared_ptr<ProgressRelay> progressRelay_;
    std::vector<std::function<void()>> exportFinishedHandlers_;
    std::function<Uuid()> stagingIDs_;
};

} // namespace norvo::editor
