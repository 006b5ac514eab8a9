/*
 * Turns any clipboard item that carries scenes into a group to insert. A group is returned as it
 * is; one or several loose scenes are put into a scratch project and all selected, so the group
 * constructor supplies their starts and, with no items, nothing linked.
 */
#include "core/editing/TimelineClipboardItem.h"

#include "core/project/FramblyProject.h"

#include <set>

namespace norvo {

namespace {

// Loose scenes become a group through a project of their own.
SceneClipboardGroup groupOf(std::vector<Scene> scenes) {
    FramblyProject scratch;
    scratch.scenes = std::move(scenes);
    std::set<Uuid> all;
    for (const Scene& scene : scratch.scenes)
        all.insert(scene.id);
    return SceneClipboardGroup(scratch, all);
}

} // namespace

std::optional<SceneClipboardGroup> sceneGroup(const TimelineClipboardItem& item) {
    if (const auto* group = std::get_if<SceneClipboardGroup>(&item)) return *group;
    if (const auto* scene = std::get_if<Scene>(&item)) return groupOf({*scene});
    if (const auto* scenes = std::get_if<std::vector<Scene>>(&item)) return groupOf(*scenes);
    // Texts, audio clips and overlays carry no scenes.
    return std::nullopt;
}

} // namespace norvo
