/*
 * Removes the selected element, with `deleteSelection` dispatching on the inspector's kind. Scenes
 * are removed as a set by identifier. Overlays, texts and audio clips go through `removeItem`,
 * which takes the project's list as a pointer to member and erases the item at the selection's
 * index. Every removal that happens commits; text removal commits without a preview build.
 */
#include "editor/commands/edits/Removal.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/CacheEntries.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace norvo::editor {

namespace {

// The identifier of the last item, or none for no items.
template <class Item> std::optional<Uuid> lastID(const std::vector<Item>& items) {
    if (items.empty()) return std::nullopt;
    return items.back().id;
}

// Removes the item at `index` of the list and selects the list's last item.
// Returns the removed item's identifier; none without an index.
template <class Item>
std::optional<Uuid> removeItem(Observed<FramblyProject>& project, std::vector<Item> FramblyProject::*items,
                               std::optional<std::size_t> index, Observed<std::optional<Uuid>>& selected) {
    // Without a selected index nothing is erased and nothing is committed.
    if (!index) return std::nullopt;
    // The identifier is read before the erase, while the item is still in the list.
    const Uuid removed = (project().*items)[*index].id;
    project.edit([&](FramblyProject& value) {
        std::vector<Item>& list = value.*items;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
    });
    // The selection is taken from the list after the edit; an emptied list selects nothing.
    selected.set(lastID(project().*items));
    return removed;
}

} // namespace

void Removal::deleteSelection() {
    const Selection& selection = model_.selection();
    // Every case returns; an inspector with no selected element of its kind removes nothing.
    switch (selection.inspector()) {
    case Inspector::text:
        if (selection.selectedTextID()) removeSelectedText();
        return;
    case Inspector::scene:
        if (selection.selectedSceneID()) removeSelectedScene();
        return;
    case Inspector::audio:
        if (selection.selectedAudioID()) removeSelectedAudio();
        return;
    case Inspector::overlay:
        if (selection.selectedOverlayID()) removeSelectedOverlay();
        return;
    case Inspector::music:
    case Inspector::output:
        return;
    }
}

void Removal::removeSelectedScene() {
    Selection& selection = model_.selection();
    const std::set<Uuid> removed = selection.selectedSceneIDs();
    // `removed` is a copy of the selected set, so it stays valid while the selection changes
    // below.
    if (removed.empty() || model_.exportState().isExporting()) return;
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::vector<Scene>& scenes = project().scenes;
    const auto first = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const Scene& scene) { return removed.contains(scene.id); });
    // When none of the selected identifiers is in the project, nothing is set aside, edited or
    // committed.
    if (first == scenes.end()) return;
    const auto firstIndex = static_cast<std::size_t>(first - scenes.begin());

    std::vector<Scene> leaving;
    std::copy_if(scenes.begin(), scenes.end(), std::back_inserter(leaving),
                 [&](const Scene& scene) { return removed.contains(scene.id); });
    // The leaving scenes are handed to the analysis before the erase, while their values are still
    // in the project.
    model_.analysis().setAsideSceneEntries(leaving);

    project.edit([&](FramblyProject& value) {
        std::erase_if(value.scenes, [&](const Scene& scene) { return removed.contains(scene.id); });
    });
    // The scene that followed the first removed one, else the last scene.
    const std::vector<Scene>& remaining = project().scenes;
    std::optional<Uuid> next;
    // With scenes A B C D, removing B and C selects D, the scene now at index 1. Removing C and D
    // gives min(2, 1) = 1, which selects B. No scenes left selects none.
    if (!remaining.empty()) next = remaining[std::min(firstIndex, remaining.size() - 1)].id;
    selection.selectedSceneID.set(next);
    model_.commit(true);
}

void Removal::removeSelectedOverlay() {
    Selection& selection = model_.selection();
    if (!removeItem(editableDocument(model_).project, &FramblyProject::overlays,
                    selection.selectedOverlayIndex(), selection.selectedOverlayID))
        return;
    // The thumbnail of the removed overlay's picture stays cached.
    model_.commit(true);
}

void Removal::removeSelectedText() {
    Selection& selection = model_.selection();
    if (!removeItem(editableDocument(model_).project, &FramblyProject::texts, selection.selectedTextIndex(),
                    selection.selectedTextID))
        return;
    // Text blocks are drawn over the preview, not built into it.
    model_.commit(false);
}

void Removal::removeSelectedAudio() {
    Selection& selection = model_.selection();
    const std::optional<Uuid> removed =
        removeItem(editableDocument(model_).project, &FramblyProject::audioClips,
                   selection.selectedAudioIndex(), selection.selectedAudioID);
    if (!removed) return;
    // The removed clip's waveform is dropped from the cache by its identifier.
    removeCacheEntries(model_.analysis().audioWaveforms, {*removed});
    model_.commit(true);
}

} // namespace norvo::editor
