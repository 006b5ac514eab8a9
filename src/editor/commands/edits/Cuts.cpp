#include "editor/commands/edits/Cuts.h"

#include "core/editing/SceneConnections.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/rules/CacheEntries.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace norvo::editor {

namespace {

template <class Item> auto after(std::vector<Item>& items, std::size_t index) {
    return items.begin() + static_cast<std::ptrdiff_t>(index + 1);
}

// What the trailing piece of a split is given of the leading piece's cached
// picture or waveform.
void handOnCaches(AppModel&, const TextOverlay&, const TextOverlay&) {}

void handOnCaches(AppModel& model, const AudioClip& leading, const AudioClip& trailing) {
    copyCacheEntryIfAny(model.analysis().audioWaveforms, leading.id, trailing.id);
}

void handOnCaches(AppModel& model, const VisualOverlay& leading, const VisualOverlay& trailing) {
    copyCacheEntry(model.analysis().thumbnails, leading.scene.id, trailing.scene.id);
}

// The piece a trim keeps goes on under the identifiers of the element it was
// cut from, so that its selection, links and cached pictures stay valid.
template <class Item> void takeIdentity(Item& piece, const Item& element) {
    piece.id = element.id;
}

void takeIdentity(VisualOverlay& piece, const VisualOverlay& element) {
    piece.id = element.id;
    piece.scene.id = element.scene.id;
}

// Splits the selected text block, audio clip or overlay at the playhead; the
// pieces stand side by side in the list and the trailing one is selected.
template <class Item>
void splitItem(AppModel& model, std::vector<Item> FramblyProject::*items, std::optional<std::size_t> index,
               Observed<std::optional<Uuid>>& selected) {
    if (!index) return;
    Observed<FramblyProject>& project = editableDocument(model).project;
    const Item& item = (project().*items)[*index];
    std::optional<CutPieces<Item>> pieces = item.split(model.playback().playhead() - item.start);
    if (!pieces) return;

    handOnCaches(model, pieces->leading, pieces->trailing);
    const Uuid trailingID = pieces->trailing.id;
    project.edit([&](FramblyProject& value) {
        std::vector<Item>& list = value.*items;
        list[*index] = std::move(pieces->leading);
        list.insert(after(list, *index), std::move(pieces->trailing));
    });
    selected.set(trailingID);
    model.commit(true);
}

// Trims the selected scene to the playhead in place. Returns where the
// playhead goes (the kept part's new start, or its end), none when the scene
// cannot be cut there. A photo's cut head is entered in `photoHeadTrims`.
std::optional<double> trimScene(AppModel& model, bool keepingAfter,
                                std::unordered_map<Uuid, double>& photoHeadTrims) {
    Observed<FramblyProject>& project = editableDocument(model).project;
    const std::optional<std::size_t> index = model.selection().selectedSceneIndex();
    if (!index) return std::nullopt;
    const Scene& scene = project().scenes[*index];
    const double offset = model.playback().playhead() - Timeline::placements(project().scenes)[*index].start;
    std::optional<Scene> kept =
        keepingAfter ? scene.slice(offset, scene.duration() - offset) : scene.slice(0, offset);
    if (!kept) return std::nullopt;

    if (keepingAfter && scene.kind == MediaKind::image) photoHeadTrims[scene.id] = offset;
    project.edit([&](FramblyProject& value) { value.scenes[*index] = std::move(*kept); });
    const ScenePlacement placement = Timeline::placements(project().scenes)[*index];
    return keepingAfter ? placement.start : placement.start + placement.duration;
}

// Trims the selected text block, audio clip or overlay to the playhead in
// place. Returns whether it did.
template <class Item>
bool trimItem(AppModel& model, std::vector<Item> FramblyProject::*items, std::optional<std::size_t> index,
              bool keepingAfter) {
    if (!index) return false;
    Observed<FramblyProject>& project = editableDocument(model).project;
    const Item& item = (project().*items)[*index];
    std::optional<CutPieces<Item>> pieces = item.split(model.playback().playhead() - item.start);
    if (!pieces) return false;

    Item kept = keepingAfter ? std::move(pieces->trailing) : std::move(pieces->leading);
    takeIdentity(kept, item);
    project.edit([&](FramblyProject& value) { (value.*items)[*index] = std::move(kept); });
    return true;
}

} // namespace

void Cuts::splitSelectionAtPlayhead() {
    if (!Predicates(model_).canSplitSelection()) return;
    Selection& selection = model_.selection();
    switch (selection.inspector()) {
    case Inspector::scene:
        splitSelectedSceneAtPlayhead();
        return;
    case Inspector::overlay:
        splitItem(model_, &FramblyProject::overlays, selection.selectedOverlayIndex(),
                  selection.selectedOverlayID);
        return;
    case Inspector::text:
        splitItem(model_, &FramblyProject::texts, selection.selectedTextIndex(), selection.selectedTextID);
        return;
    case Inspector::audio:
        splitItem(model_, &FramblyProject::audioClips, selection.selectedAudioIndex(),
                  selection.selectedAudioID);
        return;
    case Inspector::music:
    case Inspector::output:
        return;
    }
}

void Cuts::splitSelectedSceneAtPlayhead() {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    if (!index || model_.exportState().isExporting()) return;
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::vector<ScenePlacement> placements = Timeline::placements(project().scenes);
    if (*index >= placements.size()) return;
    const double playhead = model_.playback().playhead();
    std::optional<CutPieces<Scene>> pieces =
        project().scenes[*index].split(playhead - placements[*index].start);
    if (!pieces) return;

    // The items that follow the scene past the cut go over to the trailing
    // piece, moved by the gap between the cut and the trailing piece's start.
    const Uuid sceneID = pieces->leading.id;
    const Uuid trailingID = pieces->trailing.id;
    project.edit([&](FramblyProject& value) {
        value.scenes[*index] = std::move(pieces->leading);
        value.scenes.insert(after(value.scenes, *index), std::move(pieces->trailing));
        const double trailingStart = Timeline::placements(value.scenes)[*index + 1].start;
        SceneConnections::splitConnections(value, sceneID, playhead, trailingID, trailingStart - playhead);
    });

    // The trailing piece shows the whole scene's pictures and waveform; no
    // analysis is started for it.
    MediaAnalysis& analysis = model_.analysis();
    copyCacheEntryIfAny(analysis.thumbnails, sceneID, trailingID);
    copyCacheEntryIfAny(analysis.sceneFilmstrips, sceneID, trailingID);
    copyCacheEntryIfAny(analysis.sceneWaveforms, sceneID, trailingID);

    model_.selection().selectedSceneID.set(trailingID);
    model_.selection().inspector.set(Inspector::scene);
    model_.commit(true);
}

void Cuts::trimSelectionToPlayhead(bool keepingAfter) {
    if (!Predicates(model_).canTrimSelectionAtPlayhead()) return;
    // Playback stops even when the element then turns out not to be there.
    model_.playback().prepareSceneInteractiveEdit();

    Selection& selection = model_.selection();
    std::unordered_map<Uuid, double> photoHeadTrims;
    std::optional<double> target = model_.playback().playhead();
    switch (selection.inspector()) {
    case Inspector::scene:
        target = trimScene(model_, keepingAfter, photoHeadTrims);
        break;
    case Inspector::overlay:
        if (!trimItem(model_, &FramblyProject::overlays, selection.selectedOverlayIndex(), keepingAfter))
            return;
        break;
    case Inspector::text:
        if (!trimItem(model_, &FramblyProject::texts, selection.selectedTextIndex(), keepingAfter)) return;
        break;
    case Inspector::audio:
        if (!trimItem(model_, &FramblyProject::audioClips, selection.selectedAudioIndex(), keepingAfter))
            return;
        break;
    case Inspector::music:
    case Inspector::output:
        return;
    }
    if (!target) return;

    // The commit rebuilds nothing: the preview is rebuilt below, resuming
    // exactly where the playhead lands.
    model_.commit(false, photoHeadTrims);
    const double time = std::max(0.0, std::min(*target, Timeline::duration(model_.document().project())));
    model_.playback().seek(time, std::nullopt, false);
    model_.preview().setPreviewResumeTime(time);
    model_.preview().schedulePreview();
}

} // namespace norvo::editor
