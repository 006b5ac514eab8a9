#pragma once

#include "core/values/Uuid.h"

#include <cstddef>
#include <set>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The editor commands behind the media sidebar, one call into the model
// each, so the scene list stays apart from the edits it starts.
//
// The commands of a scene's context menu first select the scene as a
// secondary click does: a scene of a multiple selection keeps the selection,
// any other scene becomes the only selected one. Those that act on one scene
// (split, replace, freeze, detach) then make the clicked scene the primary
// scene of the selection, so they act on the scene the menu was opened on.
class SidebarCommands {
public:
    explicit SidebarCommands(editor::AppModel& model) : model_(model) {}
    virtual ~SidebarCommands() = default;
    SidebarCommands(const SidebarCommands&) = delete;
    SidebarCommands& operator=(const SidebarCommands&) = delete;

    // Asks for clips and photos and appends them as scenes.
    virtual void chooseMedia();
    // The user changed the list's selection.
    virtual void setSceneSelectionFromEditor(const std::set<Uuid>& ids);
    // Rows dragged to a new place, both counted in the list before the move.
    virtual void moveScenes(const std::set<std::size_t>& offsets, std::size_t destination);
    // The footer's delete button: removes the selected scenes.
    virtual void removeSelectedScene();

    // --- A scene's context menu -------------------------------------------------------
    virtual void splitSceneAtPlayhead(const Uuid& id);
    virtual void duplicateScenes(const Uuid& id);
    virtual void replaceScene(const Uuid& id);
    virtual void freezeFrameAtPlayhead(const Uuid& id);
    virtual void detachAudio(const Uuid& id);
    virtual void removeScenes(const Uuid& id);

protected:
    editor::AppModel& model_;

private:
    void selectForContextMenu(const Uuid& id, bool asPrimary);
};

} // namespace norvo::ui
