#pragma once

#include "core/project/AudioClip.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualOverlay.h"
#include "core/values/Uuid.h"
#include "editor/model/Inspector.h"
#include "editor/model/Observed.h"

#include <Qt>

#include <optional>
#include <set>

namespace norvo::editor {

class Document;
class Playback;

// What is selected: a set of scenes with one primary scene, or one text
// block, audio clip or overlay; and which inspector shows, which also says
// which kind of selection the commands on the selection act on. Selecting one
// kind clears the others.
class Selection {
public:
    Selection(const Document& document, Playback& playback);

    // The primary selected scene. Every write also makes it the only selected
    // scene (none empties the set), unless a multiple selection is written.
    Observed<std::optional<Uuid>> selectedSceneID;
    Observed<std::set<Uuid>> selectedSceneIDs;
    Observed<std::optional<Uuid>> selectedTextID;
    Observed<std::optional<Uuid>> selectedAudioID;
    Observed<std::optional<Uuid>> selectedOverlayID;
    Observed<Inspector> inspector{Inspector::scene};

    // The selected element of each kind, looked up afresh in the project; none
    // when nothing is selected or the identifier names no element.
    std::optional<std::size_t> selectedSceneIndex() const;
    std::optional<std::size_t> selectedTextIndex() const;
    std::optional<std::size_t> selectedAudioIndex() const;
    std::optional<std::size_t> selectedOverlayIndex() const;
    std::optional<Scene> selectedScene() const;
    std::optional<TextOverlay> selectedText() const;
    std::optional<AudioClip> selectedAudio() const;
    std::optional<VisualOverlay> selectedOverlay() const;

    // Select one item of that kind, clearing every other selection, and show
    // its inspector. An identifier the project does not have changes nothing.
    void selectOverlay(const Uuid& id);
    void selectText(const Uuid& id);
    void selectAudio(const Uuid& id);
    // Selects the scenes of `ids` that exist, with `primary` as the primary
    // scene when it is one of them (else the current primary scene, else the
    // first in timeline order).
    void setSceneSelection(const std::set<Uuid>& ids, std::optional<Uuid> primary);
    // The scene list of the media sidebar; a single scene is also revealed.
    void setSceneSelectionFromEditor(const std::set<Uuid>& ids);
    // A click on a scene: Shift extends the selection to a range from the
    // primary scene, Ctrl toggles the scene, a plain click selects it alone
    // and moves the playhead into it.
    void selectScene(const Uuid& id, Qt::KeyboardModifiers modifiers);
    // A secondary click: keeps a multiple selection that holds the scene.
    void selectSceneForContextMenu(const Uuid& id);
    // Moves the playhead to the start of an item just selected, unless it is
    // already on the item.
    void revealTimelineItem(double start, double duration);
    // After undo or redo: selected scenes that survived stay selected, and
    // every kind whose selected element vanished falls back to its first one.
    void repairSelection();
    // With the scene inspector and at most one scene selected, selects the
    // scene under the playhead; where two scenes overlap, the later one.
    void syncSceneSelectionToPlayhead();

    // Writes the scene set and its primary scene as given, without the
    // primary scene collapsing the set.
    void writeSceneSelection(std::set<Uuid> ids, std::optional<Uuid> primary);
    // True only while such a selection is written.
    bool isApplyingSceneSelection() const { return isApplyingSceneSelection_; }

private:
    void revealScene(const Uuid& id);

    const Document& document_;
    Playback& playback_;
    bool isApplyingSceneSelection_ = false;
};

} // namespace norvo::editor
