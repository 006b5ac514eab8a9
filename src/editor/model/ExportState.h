#pragma once

#include "editor/jobs/JobHandle.h"
#include "editor/model/ExportPhase.h"
#include "editor/model/Observed.h"

#include <functional>
#include <optional>
#include <vector>

namespace norvo::editor {

// The running export: whether one runs, its phase and progress.
class ExportState {
public:
    ExportState() = default;
    ~ExportState() {
        if (exportTask_) exportTask_->cancel();
    }

    Observed<bool> isExporting{false};
    // From 0 to 1.
    Observed<double> exportProgress{0};
    Observed<ExportPhase> exportPhase{ExportPhase::preparing};

    const std::optional<JobHandle>& exportTask() const { return exportTask_; }
    // Runs `handler` once, after the handlers before it, when the running
    // export ends.
    void whenExportFinishes(std::function<void()> handler) {
        exportFinishedHandlers_.push_back(std::move(handler));
    }
    const std::vector<std::function<void()>>& exportFinishedHandlers() const {
        return exportFinishedHandlers_;
    }

private:
    std::optional<JobHandle> exportTask_;
    std::vector<std::function<void()>> exportFinishedHandlers_;
};

} // namespace norvo::editor
