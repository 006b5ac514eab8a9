/*
 * Keeps the selection as identifiers and looks each one up in the document's current project on
 * every call, so no index is kept between edits. Every scene selection runs through
 * setSceneSelection, which drops unknown identifiers, picks the primary scene and writes both
 * through writeSceneSelection. That method's flag stops the selectedSceneID observer from
 * collapsing the set. Selecting scenes, or one item of another kind, clears the other kinds and
 * sets the inspector. Playback is used both ways: reveals seek the playhead, and
 * syncSceneSelectionToPlayhead reads it to choose a scene.
 */
#include "editor/model/Selection.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/model/Document.h"
#include "editor/model/Playback.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// Seconds of slack within which a playhead counts as on an item's ends.
constexpr double revealSlack = 0.000001;
// A revealed scene puts the playhead this far into it (at most its middle),
// off the cut it shares with the scene before it.
constexpr double revealInset = 0.05;
// A placement holds the playhead within this much of its ends.
constexpr double playheadSyncSlack = 0.000001;

template <class Item>
std::optional<std::size_t> indexOf(const std::vector<Item>& items, const std::optional<Uuid>& id) {
    // No identifier gives no index, without searching.
    if (!id) return std::nullopt;
    return indexByID(items, *id);
}

template <class Item>
std::optional<Item> itemCopyAt(const std::vector<Item>& items, const std::optional<std::size_t>& index) {
    if (!index) return std::nullopt;
    // The index comes from indexOf on the same vector, so it is in range.
    return items[*index];
}

template <class Item> bool contains(const std::vector<Item>& items, const Uuid& id) {
    return indexOf(items, id).has_value();
}

// The identifier of the first item, or none for no items.
template <class Item> std::optional<Uuid> firstItemID(const std::vector<Item>& items) {
    if (items.empty()) return std::nullopt;
    return items.front().id;
}

} // namespace

// The observer makes any direct write of the primary scene replace the set: the primary alone, or
// the empty set when the primary is none.
Selection::Selection(const Document& document, Playback& playback)
    : selectedSceneID(std::nullopt,
                      [this](const std::optional<Uuid>&) {
                          // Set only inside writeSceneSelection, where the set was just written
                          // and must survive the primary's write.
                          if (isApplyingSceneSelection_) return;
                          std::set<Uuid> selection;
                          if (selectedSceneID()) selection.insert(*selectedSceneID());
                          selectedSceneIDs.set(std::move(selection));
                      }),
      document_(document), playback_(playback) {}

std::optional<std::size_t> Selection::selectedSceneIndex() const {
    return indexOf(document_.project().scenes, selectedSceneID());
}

std::optional<std::size_t> Selection::selectedTextIndex() const {
    return indexOf(document_.project().texts, selectedTextID());
}

std::optional<std::size_t> Selection::selectedAudioIndex() const {
    return indexOf(document_.project().audioClips, selectedAudioID());
}

std::optional<std::size_t> Selection::selectedOverlayIndex() const {
    return indexOf(document_.project().overlays, selectedOverlayID());
}

std::optional<Scene> Selection::selectedScene() const {
    return itemCopyAt(document_.project().scenes, selectedSceneIndex());
}

std::optional<TextOverlay> Selection::selectedText() const {
    return itemCopyAt(document_.project().texts, selectedTextIndex());
}

std::optional<AudioClip> Selection::selectedAudio() const {
    return itemCopyAt(document_.project().audioClips, selectedAudioIndex());
}

std::optional<VisualOverlay> Selection::selectedOverlay() const {
    return itemCopyAt(document_.project().overlays, selectedOverlayIndex());
}

void Selection::selectOverlay(const Uuid& id) {
    if (!contains(document_.project().overlays, id)) return;
    selectedOverlayID.set(id);
    selectedSceneID.set(std::nullopt);
    selectedTextID.set(std::nullopt);
    selectedAudioID.set(std::nullopt);
    inspector.set(Inspector::overlay);
}

void Selection::selectText(const Uuid& id) {
    if (!contains(document_.project().texts, id)) return;
    selectedTextID.set(id);
    selectedSceneID.set(std::nullopt);
    selectedOverlayID.set(std::nullopt);
    selectedAudioID.set(std::nullopt);
    inspector.set(Inspector::text);
}

void Selection::selectAudio(const Uuid& id) {
    if (!contains(document_.project().audioClips, id)) return;
    selectedAudioID.set(id);
    selectedSceneID.set(std::nullopt);
    selectedOverlayID.set(std::nullopt);
    selectedTextID.set(std::nullopt);
    inspector.set(Inspector::audio);
}

void Selection::writeSceneSelection(std::set<Uuid> ids, std::optional<Uuid> primary) {
    // The set is written before the primary, and the flag stays up during the primary's write so
    // its observer leaves that set as it is.
    isApplyingSceneSelection_ = true;
    selectedSceneIDs.set(std::move(ids));
    selectedSceneID.set(std::move(primary));
    isApplyingSceneSelection_ = false;
}

void Selection::setSceneSelection(const std::set<Uuid>& ids, std::optional<Uuid> primary) {
    const std::vector<Scene>& scenes = document_.project().scenes;
    std::set<Uuid> valid;
    for (const Uuid& id : ids)
        if (contains(scenes, id)) valid.insert(id);

    // Example: ids {B, C}, primary A (not a scene), current primary C. A is not valid, so C stays
    // primary. If C were not in the set either, the first of B and C in the project's scene order
    // would be chosen.
    std::optional<Uuid> chosen;
    if (primary && valid.contains(*primary)) {
        chosen = primary;
    } else if (selectedSceneID() && valid.contains(*selectedSceneID())) {
        chosen = selectedSceneID();
    } else {
        for (const Scene& scene : scenes)
            if (valid.contains(scene.id)) {
                chosen = scene.id;
                break;
            }
    }

    // An empty valid set still clears the scene selection, but it leaves the other kinds'
    // selection and the inspector as they were.
    const bool selectsScenes = !valid.empty();
    writeSceneSelection(std::move(valid), chosen);
    if (!selectsScenes) return;
    selectedOverlayID.set(std::nullopt);
    selectedTextID.set(std::nullopt);
    selectedAudioID.set(std::nullopt);
    inspector.set(Inspector::scene);
}

void Selection::setSceneSelectionFromEditor(const std::set<Uuid>& ids) {
    setSceneSelection(ids, std::nullopt);
    // Only a single identifier reveals, and only when it named an existing scene.
    if (ids.size() == 1 && selectedSceneID()) revealScene(*selectedSceneID());
}

void Selection::selectScene(const Uuid& id, Qt::KeyboardModifiers modifiers) {
    const std::vector<Scene>& scenes = document_.project().scenes;
    const std::optional<std::size_t> clicked = indexOf(scenes, id);
    if (!clicked) return;

    const std::optional<std::size_t> primary = selectedSceneIndex();
    // Example: primary at index 2, click at index 5: indexes 2 through 5 join the current set and
    // the clicked scene becomes primary. Shift with no primary falls through to the checks below.
    if (modifiers.testFlag(Qt::ShiftModifier) && primary) {
        std::set<Uuid> extended = selectedSceneIDs();
        for (std::size_t index = std::min(*primary, *clicked); index <= std::max(*primary, *clicked); ++index)
            extended.insert(scenes[index].id);
        setSceneSelection(extended, id);
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        std::set<Uuid> toggled = selectedSceneIDs();
        // erase returns 0 when the scene was not selected, so the scene is then added. A scene
        // that was removed is not offered as primary, and the current primary or the first in
        // order takes over.
        if (!toggled.erase(id)) toggled.insert(id);
        setSceneSelection(toggled, toggled.contains(id) ? std::optional<Uuid>(id) : std::nullopt);
        return;
    }
    // A plain click selects the scene alone and always reveals it, even if it was already
    // selected.
    setSceneSelection({id}, id);
    revealScene(id);
}

void Selection::selectSceneForContextMenu(const Uuid& id) {
    // The inspector switches to scenes even when the current multiple selection is kept.
    if (!selectedSceneIDs().contains(id)) setSceneSelection({id}, id);
    inspector.set(Inspector::scene);
}

void Selection::revealTimelineItem(double start, double duration) {
    // A negative duration counts as zero. Example: start 10, duration 2: a playhead from 9.999999
    // to 12.000001 counts as on the item, so there is no seek.
    const double end = start + std::max(duration, 0.0);
    const double playhead = playback_.playhead();
    if (playhead < start - revealSlack || playhead > end + revealSlack)
        playback_.seek(start, std::nullopt, true);
}

void Selection::revealScene(const Uuid& id) {
    const std::vector<ScenePlacement> placements = Timeline::placements(document_.project().scenes);
    const ScenePlacement* placement = findByID(placements, id);
    if (!placement) return;
    // Example: a scene placed at 8 with duration 4 gets a seek to 8.05. With duration 0.06 it gets
    // a seek to 8.03, its middle.
    playback_.seek(placement->start + std::min(placement->duration * 0.5, revealInset), std::nullopt, false);
}

void Selection::repairSelection() {
    const FramblyProject& project = document_.project();
    std::set<Uuid> surviving;
    for (const Uuid& id : selectedSceneIDs())
        if (contains(project.scenes, id)) surviving.insert(id);
    // Surviving scenes go back through setSceneSelection, which keeps the current primary if it
    // survived. With none surviving, the first scene is selected, or none for an empty project,
    // and the observer resets the set to match.
    if (!surviving.empty())
        setSceneSelection(surviving, selectedSceneID());
    else
        selectedSceneID.set(firstItemID(project.scenes));

    // Each other kind whose identifier names no element falls back to the first element, or to
    // none when the list is empty.
    if (!selectedTextIndex()) selectedTextID.set(firstItemID(project.texts));
    if (!selectedAudioIndex()) selectedAudioID.set(firstItemID(project.audioClips));
    if (!selectedOverlayIndex()) selectedOverlayID.set(firstItemID(project.overlays));
}

void Selection::syncSceneSelectionToPlayhead() {
    // Does nothing under another inspector or with several scenes selected, so a multiple
    // selection is never narrowed.
    if (inspector() != Inspector::scene || selectedSceneIDs().size() > 1) return;
    const FramblyProject& project = document_.project();
    const double playhead = playback_.playhead();
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    // Walks backwards so that, where ranges overlap or share a cut, the later scene wins. Index i
    // is used in both placements and project.scenes.
    for (std::size_t i = placements.size(); i-- > 0;) {
        const ScenePlacement& placement = placements[i];
        if (placement.start - playheadSyncSlack <= playhead &&
            playhead <= placement.start + placement.duration + playheadSyncSlack) {
            const Uuid& id = project.scenes[i].id;
            // Skips the write when that scene is already primary.
            if (selectedSceneID() != id) selectedSceneID.set(id);
            return;
        }
    }
}

} // namespace norvo::editor
