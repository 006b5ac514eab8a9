#pragma once

#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"

#include <optional>

namespace norvo::editor {

// Automatic captions and the caption editor.
class Captions {
public:
    ~Captions() {
        if (transcriptionTask_) transcriptionTask_->cancel();
    }

    // The caption editor sheet is shown.
    Observed<bool> showsCaptionEditor{false};
    // Automatic captions are being generated.
    Observed<bool> isTranscribing{false};

    const std::optional<JobHandle>& transcriptionTask() const { return transcriptionTask_; }

private:
    std::optional<JobHandle> transcriptionTask_;
};

} // namespace norvo::editor
