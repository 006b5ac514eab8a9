#pragma once

#include "editor/AppModel.h"

#include <optional>

namespace norvo::editor::test {

// The model's job handles at one moment, to tell which jobs a call restarted.
struct JobHandles {
    explicit JobHandles(const AppModel& model)
        : preview(model.preview().previewTask()), missingMedia(model.missingMedia().missingMediaTask()),
          autosave(model.recovery().autosaveTask()), musicAnalysis(model.analysis().musicAnalysisTask()),
          audioAnalysis(model.analysis().audioAnalysisTask()),
          sceneAnalysis(model.analysis().sceneAnalysisTask()) {}

    std::optional<JobHandle> preview, missingMedia, autosave, musicAnalysis, audioAnalysis, sceneAnalysis;
};

// Whether `now` holds a new running job that replaced (and cancelled) `before`.
inline bool restarted(const std::optional<JobHandle>& before, const std::optional<JobHandle>& now) {
    if (!now || now->isCancelled()) return false;
    if (!before) return true;
    return !(*before == *now) && before->isCancelled();
}

} // namespace norvo::editor::test
