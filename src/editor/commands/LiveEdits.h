#pragma once

#include "core/FieldSelector.h"
#include "core/Scene.h"
#include "core/Uuid.h"

#include <type_traits>

namespace norvo::editor {

class AppModel;

// Writes to scenes outside the usual one-commit-per-command path: live values
// while a gesture lasts, and one property written on every selected scene.
class LiveEdits {
public:
    explicit LiveEdits(AppModel& model) : model_(model) {}

    // Writes one number of one scene straight into the project, without an
    // undo step or a preview build; stops playback and scrubbing first. The
    // value is written as given.
    void setScenePreviewValue(const Uuid& id, double Scene::*property, double value);
    // The same for a number inside a value the scene holds (one colour
    // adjustment, say).
    void setScenePreviewValue(const Uuid& id, const FieldSelector<Scene, double>& field, double value);

    // Writes one property on every selected scene, keeps their fades within
    // half their length and commits once. Serves the scene properties of type
    // bool, int, double, TransitionKind and FitMode.
    template <class Value>
    void applyToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value, bool rebuild);
    // The writes of `applyToSelectedScenes` without its commit, for a gesture
    // that commits once at its end. False, having written nothing, when no
    // scene is selected or while exporting.
    template <class Value>
    bool writeToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value);

private:
    AppModel& model_;
};

} // namespace norvo::editor
