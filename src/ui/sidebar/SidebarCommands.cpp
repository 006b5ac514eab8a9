/*
 * Each command hands its call to the model's selection, or to an editor command object built on
 * the model for that single call. The context-menu commands first run selectForContextMenu, so the
 * editor command that follows finds the selection the menu implies. Those commands therefore
 * depend on this order.
 */
#include "ui/sidebar/SidebarCommands.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/edits/FreezeFrames.h"
#include "editor/commands/edits/Removal.h"
#include "editor/commands/work/MediaImport.h"
#include "editor/commands/work/SceneMedia.h"

namespace norvo::ui {

void SidebarCommands::chooseMedia() {
    editor::MediaImport(model_).chooseMedia();
}

void SidebarCommands::setSceneSelectionFromEditor(const std::set<Uuid>& ids) {
    model_.selection().setSceneSelectionFromEditor(ids);
}

void SidebarCommands::moveScenes(const std::set<std::size_t>& offsets, std::size_t destination) {
    editor::Arrangement(model_).moveScenes(offsets, destination);
}

void SidebarCommands::removeSelectedScene() {
    editor::Removal(model_).removeSelectedScene();
}

// When asPrimary is true, the same set of selected scenes is kept and only id becomes the primary
// one. The method returns early when id is already primary, so no selection change is made without
// need.
void SidebarCommands::selectForContextMenu(const Uuid& id, bool asPrimary) {
    editor::Selection& selection = model_.selection();
    selection.selectSceneForContextMenu(id);
    if (!asPrimary || selection.selectedSceneID() == id) return;
    const std::set<Uuid> selected = selection.selectedSceneIDs();
    selection.setSceneSelection(selected, id);
}

void SidebarCommands::splitSceneAtPlayhead(const Uuid& id) {
    selectForContextMenu(id, true);
    editor::Cuts(model_).splitSelectedSceneAtPlayhead();
}

// Duplicate and remove pass false, so they act on the whole selection rather than on the clicked
// scene alone.
void SidebarCommands::duplicateScenes(const Uuid& id) {
    selectForContextMenu(id, false);
    editor::Arrangement(model_).duplicateSelection();
}

void SidebarCommands::replaceScene(const Uuid& id) {
    selectForContextMenu(id, true);
    editor::SceneMedia(model_).replaceSelectedScene();
}

void SidebarCommands::freezeFrameAtPlayhead(const Uuid& id) {
    selectForContextMenu(id, true);
    editor::FreezeFrames(model_).freezeFrameAtPlayhead();
}

void SidebarCommands::detachAudio(const Uuid& id) {
    selectForContextMenu(id, true);
    editor::SceneMedia(model_).detachSelectedAudio();
}

void SidebarCommands::removeScenes(const Uuid& id) {
    selectForContextMenu(id, false);
    editor::Removal(model_).removeSelectedScene();
}

} // namespace norvo::ui
