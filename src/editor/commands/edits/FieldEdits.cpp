/*
 * Implements the non-template steps that FieldEdits' templates call: reading and editing the
 * project through the model, dispatching the rule after a write, mapping an EditEnd to a commit,
 * and listing the selected scenes in project order.
 */
#include "editor/commands/edits/FieldEdits.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/AudioTiming.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/edits/OverlayTiming.h"
#include "editor/commands/edits/SceneTiming.h"
#include "editor/commands/edits/TextBlocks.h"

namespace norvo::editor {

const FramblyProject& FieldEdits::project() const {
    return model_.document().project();
}

void FieldEdits::edit(const std::function<void(FramblyProject&)>& change) {
    editableDocument(model_).project.edit(change);
}

// Each rule builds its command object on the model and runs it on the element's id; music ignores
// the id, which writeMusic passes empty.
void FieldEdits::followRule(FieldRule rule, const Uuid& id) {
    switch (rule) {
    case FieldRule::none:
        return;
    case FieldRule::sceneFades:
        SceneTiming(model_).normalizeSceneAudioFades(id);
        return;
    case FieldRule::audioClip:
        AudioTiming(model_).normalizeAudio(id);
        return;
    case FieldRule::music:
        Music(model_).normalizeMusic();
        return;
    case FieldRule::textLayout:
        TextBlocks(model_).normalizeTextLayout(id);
        return;
    case FieldRule::overlayTiming:
        OverlayTiming(model_).keepOnTimeline(id);
        return;
    }
}

// rebuild and redraw both commit and differ only in the flag passed to commit; live uses the
// separate interactive commit.
void FieldEdits::end(EditEnd how) {
    switch (how) {
    case EditEnd::rebuild:
        model_.commit(true);
        return;
    case EditEnd::redraw:
        model_.commit(false);
        return;
    case EditEnd::live:
        model_.commitLiveEdit();
        return;
    }
}

void FieldEdits::stopForLiveSceneEdit() {
    model_.playback().prepareSceneInteractiveEdit();
}

void FieldEdits::redrawScene() {
    // Bumping the revision is what makes the canvas redraw the scene after a live write, because
    // the write itself does not commit.
    model_.preview().scenePreviewRevision.edit([](std::int64_t& revision) { ++revision; });
}

std::vector<Uuid> FieldEdits::selectedSceneIDs() const {
    if (model_.exportState().isExporting()) return {};
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    std::vector<Uuid> ids;
    // Walking project.scenes rather than the set yields timeline order and drops selected ids that
    // no longer name a scene.
    for (const Scene& scene : project().scenes)
        if (selected.contains(scene.id)) ids.push_back(scene.id);
    return ids;
}

} // namespace norvo::editor
