/*
 * Builds a scene's context menu over the app model. Each entry runs one member through addEntry,
 * and each member first arranges the selection and then calls an editor command that acts on it.
 * Entry states are recomputed from the model each time the menu is about to show, and once at
 * construction. The menu holds the model by reference and the scene only by ID, so it must not
 * outlive the model.
 */
#include "ui/timeline/SceneMenu.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/edits/SceneAttributes.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/work/SceneMedia.h"

#include <algorithm>

namespace norvo::ui {

SceneMenu::SceneMenu(editor::AppModel& model, const Uuid& sceneID, QWidget* parent)
    : QMenu(parent), model_(model), sceneID_(sceneID) {
    setObjectName(QStringLiteral("sceneMenu"));
    // Only entries whose state updateEntries changes are kept as members.
    split_ = addEntry(QStringLiteral("Split at Playhead"), &SceneMenu::split);
    trimStart_ = addEntry(QStringLiteral("Trim Start to Playhead"), &SceneMenu::trimStart);
    trimEnd_ = addEntry(QStringLiteral("Trim End to Playhead"), &SceneMenu::trimEnd);
    addEntry(QStringLiteral("Duplicate"), &SceneMenu::duplicate);
    addEntry(QStringLiteral("Replace Media…"), &SceneMenu::replaceMedia);
    addSeparator();
    addEntry(QStringLiteral("Copy Attributes"), &SceneMenu::copyAttributes);
    pasteAttributes_ = addEntry(QStringLiteral("Paste Attributes"), &SceneMenu::pasteAttributes);
    detachAudio_ = addEntry(QStringLiteral("Detach Audio"), &SceneMenu::detachAudio);
    connect(this, &QMenu::aboutToShow, this, &SceneMenu::updateEntries);
    updateEntries();
}

QAction* SceneMenu::addEntry(const QString& text, void (SceneMenu::*run)()) {
    QAction* action = addAction(text);
    // The member pointer is captured by value and called on this menu. The action is created by
    // addAction as a child of the menu, so the connection lives as long as the menu.
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    return action;
}

QAction* SceneMenu::entry(const QString& text) const {
    const QList<QAction*> entries = actions();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const QAction* action) { return action->text() == text; });
    return found == entries.end() ? nullptr : *found;
}

void SceneMenu::updateEntries() {
    const FramblyProject& project = model_.document().project();
    const editor::Predicates predicates = editor::Predicates(model_);
    // Split and both trims share one test, canSplitScene.
    const bool splits = predicates.canSplitScene(sceneID_);
    for (QAction* action : {split_, trimStart_, trimEnd_})
        action->setEnabled(splits);
    pasteAttributes_->setEnabled(predicates.canPasteSceneAttributes());

    const Scene* scene = findByID<Scene>(project, sceneID_);
    // When the lookup yields no scene, Detach Audio is hidden.
    detachAudio_->setVisible(scene && scene->kind == MediaKind::video);
    // Detach Audio is disabled once any audio clip in the project names this scene as its source.
    const bool detached = std::any_of(project.audioClips.begin(), project.audioClips.end(),
                                      [&](const AudioClip& clip) { return clip.sourceSceneID == sceneID_; });
    detachAudio_->setEnabled(!detached);
}

void SceneMenu::selectForMenu() {
    // Which selection results is left to the selection model.
    model_.selection().selectSceneForContextMenu(sceneID_);
}

void SceneMenu::selectAlone() {
    // Replaces any selection with this scene alone, so the trim commands, which act on the
    // selection, reach no other scene.
    model_.selection().setSceneSelection({sceneID_}, sceneID_);
}

void SceneMenu::split() {
    selectForMenu();
    // The selection must be set before the command runs, because the command reads the selection.
    editor::Cuts(model_).splitSelectedSceneAtPlayhead();
}

void SceneMenu::trimStart() {
    selectAlone();
    // true trims the start and false the end, as the two trim members show.
    editor::Cuts(model_).trimSelectionToPlayhead(true);
}

void SceneMenu::trimEnd() {
    selectAlone();
    editor::Cuts(model_).trimSelectionToPlayhead(false);
}

void SceneMenu::duplicate() {
    selectForMenu();
    editor::Arrangement(model_).duplicateSelection();
}

void SceneMenu::replaceMedia() {
    selectForMenu();
    editor::SceneMedia(model_).replaceSelectedScene();
}

void SceneMenu::copyAttributes() {
    selectForMenu();
    editor::SceneAttributes(model_).copySceneAttributes();
}

void SceneMenu::pasteAttributes() {
    selectForMenu();
    editor::SceneAttributes(model_).pasteSceneAttributes();
}

void SceneMenu::detachAudio() {
    selectForMenu();
    editor::SceneMedia(model_).detachSelectedAudio();
}

} // namespace norvo::ui
