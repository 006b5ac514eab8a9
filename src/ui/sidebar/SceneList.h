#pragma once

#include "core/values/Uuid.h"

#include <QListView>

#include <cstddef>
#include <memory>

class QMenu;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class SceneListModel;
class SidebarCommands;

// The scenes of the media sidebar, one row each in timeline order. Its
// selection is the model's scene selection: the model's changes are shown
// without being sent back, the user's (click, Shift to extend, Ctrl to
// toggle) go to the model. Dragging rows asks the model to move the scenes;
// the rows change only once the project has. A row's context menu runs the
// scene commands on the clicked scene or the selection that holds it.
class SceneList final : public QListView {
public:
    static constexpr int margin = 8;

    SceneList(editor::AppModel& model, SidebarCommands& commands, QWidget* parent = nullptr);
    ~SceneList() override;

    SceneListModel* sceneModel() const { return rows_; }

    // The context menu of a scene, its entries enabled as the model stands
    // now; null for a scene the project does not have.
    std::unique_ptr<QMenu> contextMenu(const Uuid& sceneID);
    // Where rows dropped at `position` (in the viewport) go: the position in
    // the list before the move, from 0 (above the first) to the row count
    // (below the last).
    std::size_t dropDestination(QPoint position) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showModelSelection();
    void sendSelection();

    editor::AppModel& model_;
    SidebarCommands& commands_;
    SceneListModel* rows_ = nullptr;
    bool isShowingModelSelection_ = false;
    bool isSendingSelection_ = false;
};

} // namespace norvo::ui
