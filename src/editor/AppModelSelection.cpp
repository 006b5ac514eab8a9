/*
 * Resolves and changes what is selected across scenes, texts, audio clips and overlays. Scenes
 * allow a set with one primary, while each other kind holds a single identifier. Selecting one of
 * those other kinds clears the rest and switches the inspector. Indices and items are looked up by
 * identifier on every call, so a stale identifier yields none. Selecting scenes can also move the
 * playhead through seek to reveal them.
 */
#include "editor/AppModel.h"

#include "core/Timeline.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// Seconds of slack within which a playhead counts as on an item's ends.
constexpr double revealSlack = 0.000001;
// A revealed scene puts the playhead this far into it (at most its middle),
// off the cut it shares with the scene before it.
constexpr double revealInset = 0.05;

template <class Item>
std::optional<std::size_t> indexOf(const std::vector<Item>& items, const std::optional<Uuid>& id) {
    // No identifier, or one absent from the list, gives none; with duplicate identifiers the first
    // match wins.
    if (!id) return std::nullopt;
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == *id; });
    if (found == items.end()) return std::nullopt;
    return static_cast<std::size_t>(found - items.begin());
}

template <class Item>
std::optional<Item> itemAt(const std::vector<Item>& items, const std::optional<std::size_t>& index) {
    if (!index) return std::nullopt;
    // The index must be in range for this list; every caller here passes an index just found in
    // the same list.
    return items[*index];
}

template <class Item> bool contains(const std::vector<Item>& items, const Uuid& id) {
    return indexOf(items, id).has_value();
}

// The identifier of the first item, or none for no items.
template <class Item> std::optional<Uuid> firstID(const std::vector<Item>& items) {
    if (items.empty()) return std::nullopt;
    return items.front().id;
}

} // namespace

std::optional<std::size_t> AppModel::selectedSceneIndex() const {
    return indexOf(project_.scenes, selectedSceneID_);
}

std::optional<std::size_t> AppModel::selectedTextIndex() const {
    return indexOf(project_.texts, selectedTextID_);
}

std::optional<std::size_t> AppModel::selectedAudioIndex() const {
    return indexOf(project_.audioClips, selectedAudioID_);
}

std::optional<std::size_t> AppModel::selectedOverlayIndex() const {
    return indexOf(project_.overlays, selectedOverlayID_);
}

std::optional<Scene> AppModel::selectedScene() const {
    return itemAt(project_.scenes, selectedSceneIndex());
}

std::optional<TextOverlay> AppModel::selectedText() const {
    return itemAt(project_.texts, selectedTextIndex());
}

std::optional<AudioClip> AppModel::selectedAudio() const {
    return itemAt(project_.audioClips, selectedAudioIndex());
}

std::optional<VisualOverlay> AppModel::selectedOverlay() const {
    return itemAt(project_.overlays, selectedOverlayIndex());
}

void AppModel::selectOverlay(const Uuid& id) {
    if (!contains(project_.overlays, id)) return;
    setSelectedOverlayID(id);
    setSelectedSceneID(std::nullopt);
    setSelectedTextID(std::nullopt);
    setSelectedAudioID(std::nullopt);
    setInspector(Inspector::overlay);
}

void AppModel::selectText(const Uuid& id) {
    if (!contains(project_.texts, id)) return;
    setSelectedTextID(id);
    setSelectedSceneID(std::nullopt);
    setSelectedOverlayID(std::nullopt);
    setSelectedAudioID(std::nullopt);
    setInspector(Inspector::text);
}

void AppModel::selectAudio(const Uuid& id) {
    if (!contains(project_.audioClips, id)) return;
    setSelectedAudioID(id);
    setSelectedSceneID(std::nullopt);
    setSelectedOverlayID(std::nullopt);
    setSelectedTextID(std::nullopt);
    setInspector(Inspector::audio);
}

// Unknown identifiers are dropped first. The primary is the requested one if it is valid, else the
// current primary if it is still valid, else the earliest selected scene in project order; with
// nothing valid it becomes none.
void AppModel::setSceneSelection(const std::set<Uuid>& ids, std::optional<Uuid> primary) {
    std::set<Uuid> valid;
    for (const Uuid& id : ids)
        if (contains(project_.scenes, id)) valid.insert(id);

    std::optional<Uuid> chosen;
    if (primary && valid.contains(*primary)) {
        chosen = primary;
    } else if (selectedSceneID_ && valid.contains(*selectedSceneID_)) {
        chosen = selectedSceneID_;
    } else {
        for (const Scene& scene : project_.scenes)
            if (valid.contains(scene.id)) {
                chosen = scene.id;
                break;
            }
    }

    // isApplyingSceneSelection is true only while the set and the primary are written, not while
    // the other kinds are cleared.
    isApplyingSceneSelection = true;
    setSelectedSceneIDs(valid);
    setSelectedSceneID(chosen);
    isApplyingSceneSelection = false;

    // An empty selection leaves the other kinds and the inspector as they were.
    if (valid.empty()) return;
    setSelectedOverlayID(std::nullopt);
    setSelectedTextID(std::nullopt);
    setSelectedAudioID(std::nullopt);
    setInspector(Inspector::scene);
}

void AppModel::setSceneSelectionFromEditor(const std::set<Uuid>& ids) {
    setSceneSelection(ids, std::nullopt);
    // Only a single-scene selection moves the playhead; a selection of several scenes leaves it
    // where it is.
    if (ids.size() == 1 && selectedSceneID_) revealScene(*selectedSceneID_);
}

void AppModel::selectScene(const Uuid& id, Qt::KeyboardModifiers modifiers) {
    const std::optional<std::size_t> clicked = indexOf(project_.scenes, id);
    if (!clicked) return;

    const std::optional<std::size_t> primary = selectedSceneIndex();
    // Shift extends from the primary to the clicked scene, both included, and keeps what was
    // already selected. With the primary at index 2 and a click at 5, indices 2 to 5 are added and
    // the clicked scene becomes primary. Without a primary, Shift falls through to the Control or
    // plain-click cases.
    if (modifiers.testFlag(Qt::ShiftModifier) && primary) {
        std::set<Uuid> extended = selectedSceneIDs_;
        for (std::size_t index = std::min(*primary, *clicked); index <= std::max(*primary, *clicked); ++index)
            extended.insert(project_.scenes[index].id);
        setSceneSelection(extended, id);
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        std::set<Uuid> toggled = selectedSceneIDs_;
        // erase returns the number removed, so a selected scene is dropped and an unselected one
        // added. When it was dropped, no primary is requested and setSceneSelection's fallback
        // picks one.
        if (!toggled.erase(id)) toggled.insert(id);
        setSceneSelection(toggled, toggled.contains(id) ? std::optional<Uuid>(id) : std::nullopt);
        return;
    }
    // A plain click selects only this scene and moves the playhead into it.
    setSceneSelection({id}, id);
    revealScene(id);
}

void AppModel::selectSceneForContextMenu(const Uuid& id) {
    // A scene that is already selected keeps the whole selection; any other scene replaces it. The
    // inspector switches to scenes either way.
    if (!selectedSceneIDs_.contains(id)) setSceneSelection({id}, id);
    setInspector(Inspector::scene);
}

void AppModel::revealTimelineItem(double start, double duration) {
    // A negative duration counts as zero. The playhead moves only when it lies outside the item by
    // more than the slack: with an item starting at 5 s, a playhead at 4.9999995 s counts as
    // inside.
    const double end = start + std::max(duration, 0.0);
    if (playhead_ < start - revealSlack || playhead_ > end + revealSlack) seek(start, std::nullopt, true);
}

void AppModel::revealScene(const Uuid& id) {
    const std::vector<ScenePlacement> placements = Timeline::placements(project_.scenes);
    const auto placement = std::find_if(placements.begin(), placements.end(),
                                        [&](const ScenePlacement& candidate) { return candidate.id == id; });
    if (placement == placements.end()) return;
    // A 3 s scene starting at 10 s puts the playhead at 10.05 s, while a 0.04 s scene puts it at
    // its middle, start plus 0.02 s. The scene selection is not resynced from the playhead here.
    seek(placement->start + std::min(placement->duration * 0.5, revealInset), std::nullopt, false);
}

// After undo or redo: selected scenes that survived stay selected, and every
// kind whose selected element vanished falls back to its first element.
void AppModel::repairSelection() {
    std::set<Uuid> surviving;
    for (const Uuid& id : selectedSceneIDs_)
        if (contains(project_.scenes, id)) surviving.insert(id);
    // With survivors, the old primary is kept if it survived, otherwise the earliest survivor is
    // used. With no survivors, the first scene, or none, becomes the primary.
    if (!surviving.empty())
        setSceneSelection(surviving, selectedSceneID_);
    else
        setSelectedSceneID(firstID(project_.scenes));

    // Each other kind is repaired on its own and the inspector is left unchanged, so a text, an
    // audio clip and an overlay can end up selected alongside scenes.
    if (!selectedTextIndex()) setSelectedTextID(firstID(project_.texts));
    if (!selectedAudioIndex()) setSelectedAudioID(firstID(project_.audioClips));
    if (!selectedOverlayIndex()) setSelectedOverlayID(firstID(project_.overlays));
}

} // namespace norvo::editor
