/*
 * Writes scene values directly into the observed project. One path writes a single number of a
 * single scene during a gesture and bumps the scene preview revision. The other writes one
 * property on every selected scene, optionally followed by a single commit. The templates are
 * defined here, so only the explicit instantiations at the end exist for other files.
 */
#include "editor/commands/LiveEdits.h"

#include "core/ElementLookup.h"
#include "editor/AppModel.h"

#include <algorithm>

namespace norvo::editor {

// A plain member pointer is wrapped in a FieldSelector so both overloads share one path.
void LiveEdits::setScenePreviewValue(const Uuid& id, double Scene::*property, double value) {
    setScenePreviewValue(id, FieldSelector<Scene, double>(property), value);
}

void LiveEdits::setScenePreviewValue(const Uuid& id, const FieldSelector<Scene, double>& field,
                                     double value) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    // An unknown identifier returns before playback is touched.
    if (!index) return;
    // Playback is prepared for the interactive edit before the value changes.
    model_.playback().prepareSceneInteractiveEdit();
    model_.document().project.edit(
        [&](FramblyProject& project) { field.write(project.scenes[*index], value); });
    // The revision is bumped after the write, so anything that watches it sees the new value.
    model_.preview().scenePreviewRevision.edit([](std::int64_t& revision) { ++revision; });
}

template <class Value>
void LiveEdits::applyToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value,
                                      bool rebuild) {
    // Commits only when something was written; with nothing selected, or during an export, no
    // commit happens.
    if (writeToSelectedScenes(property, value)) model_.commit(rebuild);
}

template <class Value>
bool LiveEdits::writeToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value) {
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    if (selected.empty() || model_.exportState().isExporting()) return false;
    Observed<FramblyProject>& project = model_.document().project;
    // Walks the project's scenes in order and edits each selected one by its index; the selected
    // set itself is never iterated.
    for (std::size_t index = 0; index < project().scenes.size(); ++index) {
        if (!selected.contains(project().scenes[index].id)) continue;
        project.edit([&](FramblyProject& written) {
            Scene& scene = written.scenes[index];
            scene.*property = value;
            // The fades are clamped after every write, because the written property can change
            // what range the fades may take.
            scene.clampAudioFades();
        });
    }
    return true;
}

// Any Value type not listed here fails to link.
template void LiveEdits::applyToSelectedScenes<bool>(bool Scene::*, bool, bool);
template void LiveEdits::applyToSelectedScenes<int>(int Scene::*, int, bool);
template void LiveEdits::applyToSelectedScenes<double>(double Scene::*, double, bool);
template void LiveEdits::applyToSelectedScenes<TransitionKind>(TransitionKind Scene::*, TransitionKind, bool);
template void LiveEdits::applyToSelectedScenes<FitMode>(FitMode Scene::*, FitMode, bool);
template bool LiveEdits::writeToSelectedScenes<bool>(bool Scene::*, bool);
template bool LiveEdits::writeToSelectedScenes<int>(int Scene::*, int);
template bool LiveEdits::writeToSelectedScenes<double>(double Scene::*, double);
template bool LiveEdits::writeToSelectedScenes<TransitionKind>(TransitionKind Scene::*, TransitionKind);
template bool LiveEdits::writeToSelectedScenes<FitMode>(FitMode Scene::*, FitMode);

} // namespace norvo::editor
