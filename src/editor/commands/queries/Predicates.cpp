/*
 * Answers whether edit commands are available right now, reading the model without changing it:
 * export, loading and voice-recording state, the selection and its inspector, and the playhead.
 * Most answers are false while an export runs. Split checks measure the playhead from the item's
 * own start on the timeline. Scenes are located through `Timeline::placements`, because a scene's
 * start follows from the scenes before it.
 */
#include "editor/commands/queries/Predicates.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// The project's item at `index`, not a copy: the predicates run at every
// change of the playhead, and an item may hold a long path or text.
template <class Item>
const Item* itemPointerAt(const std::vector<Item>& items, std::optional<std::size_t> index) {
    // `index` must be within `items`. The pointer is valid only until the vector changes.
    return index ? &items[*index] : nullptr;
}

// Whether the item would split at the playhead, the offset being taken from
// the item's own timeline start.
template <class Item> bool splitsAt(const Item* item, double playhead) {
    return item != nullptr && item->canSplit(playhead - item->start);
}

} // namespace

bool Predicates::canExport() const {
    // Needs at least one scene and no export, media loading or voice recording under way.
    return !model_.document().project().scenes.empty() && !model_.exportState().isExporting() &&
           !model_.status().isLoading() && !model_.voiceOver().isRecordingVoice();
}

bool Predicates::canDeleteSelection() const {
    const Selection& selection = model_.selection();
    if (model_.exportState().isExporting()) return false;
    // What counts as a deletable selection depends on which inspector shows.
    switch (selection.inspector()) {
    case Inspector::scene:
        return !selection.selectedSceneIDs().empty();
    case Inspector::overlay:
        return selection.selectedOverlayID().has_value();
    case Inspector::text:
        return selection.selectedTextID().has_value();
    case Inspector::audio:
        return selection.selectedAudioID().has_value();
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    // Reached only by a value outside the listed inspectors.
    return false;
}

bool Predicates::canChooseTextFont() const {
    const Selection& selection = model_.selection();
    // The text inspector must show and a text must be selected; the index is tested only for
    // presence.
    return selection.inspector() == Inspector::text && selection.selectedTextIndex() &&
           !model_.exportState().isExporting();
}

bool Predicates::canDetachAudio() const {
    const Scene* scene =
        itemPointerAt(model_.document().project().scenes, model_.selection().selectedSceneIndex());
    if (scene == nullptr || scene->kind != MediaKind::video || model_.exportState().isExporting())
        return false;
    const std::vector<AudioClip>& clips = model_.document().project().audioClips;
    // False when any audio clip already names this scene as its source.
    return std::none_of(clips.begin(), clips.end(),
                        [&](const AudioClip& clip) { return clip.sourceSceneID == scene->id; });
}

bool Predicates::canSplitScene(const Uuid& id) const {
    if (model_.exportState().isExporting()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::optional<std::size_t> index = indexByID(scenes, id);
    // An id not in the project cannot split.
    if (!index) return false;
    // Example: a scene placed at 4 s with the playhead at 6.5 asks the scene whether it splits 2.5
    // s in.
    const double start = Timeline::placements(scenes)[*index].start;
    return scenes[*index].canSplit(model_.playback().playhead() - start);
}

bool Predicates::canSplitSelection() const {
    // Splitting is also blocked during media loading and voice recording, unlike deletion.
    if (model_.exportState().isExporting() || model_.status().isLoading() ||
        model_.voiceOver().isRecordingVoice())
        return false;
    const Selection& selection = model_.selection();
    const FramblyProject& project = model_.document().project();
    const double playhead = model_.playback().playhead();
    switch (selection.inspector()) {
    case Inspector::scene:
        // The scene case uses the primary selected scene's id.
        return selection.selectedSceneID() && canSplitScene(*selection.selectedSceneID());
    case Inspector::overlay:
        return splitsAt(itemPointerAt(project.overlays, selection.selectedOverlayIndex()), playhead);
    case Inspector::text:
        return splitsAt(itemPointerAt(project.texts, selection.selectedTextIndex()), playhead);
    case Inspector::audio:
        return splitsAt(itemPointerAt(project.audioClips, selection.selectedAudioIndex()), playhead);
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    return false;
}

bool Predicates::canTrimSelectionAtPlayhead() const {
    const Selection& selection = model_.selection();
    // For scenes, only when exactly one is selected; the other inspectors answer as splitting
    // does.
    return canSplitSelection() &&
           (selection.inspector() != Inspector::scene || selection.selectedSceneIDs().size() == 1);
}

bool Predicates::canFreezeFrame() const {
    const Scene* scene =
        itemPointerAt(model_.document().project().scenes, model_.selection().selectedSceneIndex());
    // This overload does not look at the playhead; the one taking an id does.
    return scene != nullptr && scene->kind == MediaKind::video && !model_.status().isLoading() &&
           !model_.exportState().isExporting();
}

bool Predicates::canFreezeFrame(const Uuid& id) const {
    if (model_.status().isLoading() || model_.exportState().isExporting()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const double playhead = model_.playback().playhead();
    const std::optional<std::size_t> index = indexByID(scenes, id);
    // An index without a placement answers false.
    if (!index || *index >= placements.size()) return false;
    const ScenePlacement& placement = placements[*index];
    // Both ends count. Example: a placement from 4 to 8 accepts a playhead of 8.
    return scenes[*index].kind == MediaKind::video && playhead >= placement.start &&
           playhead <= placement.end();
}

bool Predicates::canCopySceneAttributes() const {
    return model_.selection().selectedSceneIndex() && !model_.exportState().isExporting();
}

bool Predicates::canPasteSceneAttributes() const {
    // A copied scene look must be present.
    return model_.copiedSceneAttributes() && !model_.selection().selectedSceneIDs().empty() &&
           !model_.exportState().isExporting();
}

} // namespace norvo::editor
