#include "editor/commands/LiveEdits.h"

#include "editor/AppModel.h"

#include <algorithm>

namespace norvo::editor {

void LiveEdits::setScenePreviewValue(const Uuid& id, double Scene::*property, double value) {
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const Scene& candidate) { return candidate.id == id; });
    if (scene == scenes.end()) return;
    const auto index = static_cast<std::size_t>(scene - scenes.begin());
    model_.playback().prepareSceneInteractiveEdit();
    model_.document().project.edit([&](FramblyProject& project) { project.scenes[index].*property = value; });
    model_.preview().scenePreviewRevision.edit([](std::int64_t& revision) { ++revision; });
}

template <class Value>
void LiveEdits::applyToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value,
                                      bool rebuild) {
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    if (selected.empty() || model_.exportState().isExporting()) return;
    Observed<FramblyProject>& project = model_.document().project;
    for (std::size_t index = 0; index < project().scenes.size(); ++index) {
        if (!selected.contains(project().scenes[index].id)) continue;
        project.edit([&](FramblyProject& written) {
            Scene& scene = written.scenes[index];
            scene.*property = value;
            scene.clampAudioFades();
        });
    }
    model_.changed(rebuild);
}

template void LiveEdits::applyToSelectedScenes<bool>(bool Scene::*, bool, bool);
template void LiveEdits::applyToSelectedScenes<int>(int Scene::*, int, bool);
template void LiveEdits::applyToSelectedScenes<double>(double Scene::*, double, bool);
template void LiveEdits::applyToSelectedScenes<TransitionKind>(TransitionKind Scene::*, TransitionKind, bool);
template void LiveEdits::applyToSelectedScenes<FitMode>(FitMode Scene::*, FitMode, bool);

} // namespace norvo::editor
