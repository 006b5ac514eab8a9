/*
 * Reorders scenes and duplicates the selected element of the project in the app model. Every
 * change goes through `project.edit` and then `commit`. Text duplicates pass false to `commit`;
 * audio, overlay and scene moves pass true. Each copy gets fresh random identifiers, and analysis
 * cache entries keyed by the original's identifiers are copied to the new ones. Scene duplicates
 * are handed to `Clipboard` as a `SceneClipboardGroup`.
 */
#include "editor/commands/edits/Arrangement.h"

#include "core/editing/SceneClipboardGroup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/Clipboard.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/rules/CacheEntries.h"

#include <algorithm>
#include <vector>

namespace norvo::editor {

// Splits the scenes into moved and staying lists in a single pass, keeping each list's order, then
// splices the moved ones back in.
void Arrangement::moveScenes(const std::set<std::size_t>& offsets, std::size_t destination) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::size_t count = project().scenes.size();
    // A set is ordered, so checking its last element covers every offset.
    if (destination > count || (!offsets.empty() && *offsets.rbegin() >= count)) return;

    project.edit([&](FramblyProject& value) {
        std::vector<Scene> moved;
        std::vector<Scene> staying;
        for (std::size_t index = 0; index < count; ++index)
            (offsets.contains(index) ? moved : staying).push_back(std::move(value.scenes[index]));
        // Moved scenes ahead of the destination shift it left once they are removed. For example,
        // with 5 scenes, offsets {0,3} and destination 4, staying is [1,2,4] and before is 2, so
        // insertion at 2 gives [1,2,0,3,4].
        const auto before = static_cast<std::size_t>(std::count_if(
            offsets.begin(), offsets.end(), [&](std::size_t offset) { return offset < destination; }));
        staying.insert(staying.begin() + static_cast<std::ptrdiff_t>(destination - before),
                       std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
        value.scenes = std::move(staying);
    });
    model_.commit(true);
}

void Arrangement::duplicateSelection() {
    const Selection& selection = model_.selection();
    switch (selection.inspector()) {
    case Inspector::scene:
        // Scenes are duplicated only when some are selected and the selection could be deleted.
        if (selection.selectedSceneIDs().empty() || !Predicates(model_).canDeleteSelection()) return;
        // The group is built from the current project and the selected identifiers.
        Clipboard(model_).insertClipboardItem(
            SceneClipboardGroup(model_.document().project(), selection.selectedSceneIDs()));
        return;
    case Inspector::text:
        duplicateText();
        return;
    case Inspector::audio:
        duplicateAudio();
        return;
    case Inspector::overlay:
        duplicateOverlay();
        return;
    // Music and output have nothing to duplicate.
    case Inspector::music:
    case Inspector::output:
        return;
    }
}

// The copy keeps the block's scene link; it ends by the timeline's end when
// the block fits in the timeline.
void Arrangement::duplicateText() {
    std::optional<TextOverlay> copy = model_.selection().selectedText();
    if (!copy) return;
    const double end = Timeline::duration(model_.document().project());
    copy->id = Uuid::random();
    // For example, end 10, start 2, duration 3 gives min(2.25, 7)=2.25. Start 9 gives 7. Duration
    // 12 gives max(-2,0)=0.
    copy->start = std::min(copy->start + duplicateOffset, std::max(end - copy->duration, 0.0));
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.texts.push_back(*copy); });
    model_.selection().selectedTextID.set(copy->id);
    model_.commit(false);
}

// The copy is no longer the detached sound of a scene; it may run past the
// timeline's end.
void Arrangement::duplicateAudio() {
    std::optional<AudioClip> copy = model_.selection().selectedAudio();
    if (!copy) return;
    const Uuid original = copy->id;
    const double end = Timeline::duration(model_.document().project());
    copy->id = Uuid::random();
    // The link to a source scene is cleared.
    copy->sourceSceneID.reset();
    // The start is capped only by the end, not by end minus duration.
    copy->start = std::min(copy->start + duplicateOffset, end);
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.audioClips.push_back(*copy); });
    model_.selection().selectedAudioID.set(copy->id);
    // The original's waveform entry, when one exists, is stored under the copy's identifier.
    copyCacheEntryIfAny(model_.analysis().audioWaveforms, original, copy->id);
    model_.commit(true);
}

// The copy keeps the overlay's scene link and gets identifiers of its own,
// its picture's too.
void Arrangement::duplicateOverlay() {
    std::optional<VisualOverlay> copy = model_.selection().selectedOverlay();
    if (!copy) return;
    const Uuid originalScene = copy->scene.id;
    const double end = Timeline::duration(model_.document().project());
    copy->id = Uuid::random();
    copy->scene.id = Uuid::random();
    copy->start = std::min(copy->start + duplicateOffset, std::max(end - copy->duration, 0.0));
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.overlays.push_back(*copy); });
    model_.selection().selectedOverlayID.set(copy->id);
    copyCacheEntry(model_.analysis().thumbnails, originalScene, copy->scene.id);
    model_.commit(true);
}

} // namespace norvo::editor
