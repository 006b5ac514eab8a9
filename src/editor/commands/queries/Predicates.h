#pragma once

#include "core/values/Uuid.h"

namespace norvo::editor {

class AppModel;

// What may be done now.
class Predicates {
public:
    explicit Predicates(const AppModel& model) : model_(model) {}

    bool canExport() const;
    bool canDeleteSelection() const;
    bool canChooseTextFont() const;
    bool canDetachAudio() const;
    bool canSplitScene(const Uuid& id) const;
    bool canSplitSelection() const;
    // As splitting, but with the scene inspector only for one selected scene.
    bool canTrimSelectionAtPlayhead() const;
    bool canFreezeFrame() const;
    // Scene `id` in particular: a video scene that the playhead lies on (its
    // ends included), while no media work or export runs.
    bool canFreezeFrame(const Uuid& id) const;
    // A primary scene is selected and no export runs.
    bool canCopySceneAttributes() const;
    // A scene's look was copied, scenes are selected and no export runs.
    bool canPasteSceneAttributes() const;

private:
    const AppModel& model_;
};

} // namespace norvo::editor
