/*
 * Forwards the sidebar's commands to the app model. Each context-menu command first makes the
 * clicked scene the selection through selectForContextMenu, then runs the model command that acts
 * on the selection. Split, replace, freeze frame and detach audio also make the clicked scene the
 * selected scene; duplicate and remove do not ask for that.
 */
#include "ui/SidebarCommands.h"

#include "editor/AppModel.h"

namespace norvo::ui {

void SidebarCommands::chooseMedia() {
    model_.mediaImport().chooseMedia();
}

void SidebarCommands::setSceneSelectionFromEditor(const std::set<Uuid>& ids) {
    model_.selection().setSceneSelectionFromEditor(ids);
}

void SidebarCommands::moveScenes(const std::set<std::size_t>& offsets, std::size_t destination) {
    model_.arrangement().moveScenes(offsets, destination);
}

void SidebarCommands::removeSelectedScene() {
    model_.removal().removeSelectedScene();
}

void SidebarCommands::selectForContextMenu(const Uuid& id, bool asPrimary) {
    editor::Selection& selection = model_.selection();
    selection.selectSceneForContextMenu(id);
    // Without asPrimary, or when the scene is already the selected one, the selection left by
    // selectSceneForContextMenu stands.
    if (!asPrimary || selection.selectedSceneID() == id) return;
    // A copy of the set is taken, then applied again with id named in the call so it becomes the
    // selected scene.
    const std::set<Uuid> selected = selection.selectedSceneIDs();
    selection.setSceneSelection(selected, id);
}

void SidebarCommands::splitSceneAtPlayhead(const Uuid& id) {
    selectForContextMenu(id, true);
    model_.cuts().splitSelectedSceneAtPlayhead();
}

void SidebarCommands::duplicateScenes(const Uuid& id) {
    selectForContextMenu(id, false);
    model_.arrangement().duplicateSelection();
}

void SidebarCommands::replaceScene(const Uuid& id) {
    selectForContextMenu(id, true);
    model_.sceneMedia().replaceSelectedScene();
}

void SidebarCommands::freezeFrameAtPlayhead(const Uuid& id) {
    selectForContextMenu(id, true);
    model_.freezeFrames().freezeFrameAtPlayhead();
}

void SidebarCommands::detachAudio(const Uuid& id) {
    selectForContextMenu(id, true);
    model_.sceneMedia().detachSelectedAudio();
}

void SidebarCommands::removeScenes(const Uuid& id) {
    selectForContextMenu(id, false);
    model_.removal().removeSelectedScene();
}

} // namespace norvo::ui
