/*
 * A QListView over a SceneListModel, with rows painted by a SceneRowDelegate. The selection is
 * kept in step in both directions by two flags. showModelSelection pushes the model's selection
 * into the view and sets isShowingModelSelection_, so the selectionChanged it causes is not sent
 * back. sendSelection sets isSendingSelection_, so any echo from the model during the call leaves
 * the view's current index alone. Drops carrying the model's row MIME type become
 * commands_.moveScenes calls, and the view's own row move is suppressed. The context menu is built
 * per scene, with entries enabled by editor::Predicates.
 */
#include "ui/sidebar/SceneList.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/queries/Predicates.h"
#include "ui/sidebar/SceneListModel.h"
#include "ui/sidebar/SceneRowDelegate.h"
#include "ui/sidebar/SidebarCommands.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <functional>

namespace norvo::ui {

namespace {

bool carriesRows(const QMimeData* data) {
    // A null mime data object counts as carrying no rows.
    return data && data->hasFormat(QString::fromLatin1(SceneListModel::rowsMimeType));
}

} // namespace

SceneList::SceneList(editor::AppModel& model, SidebarCommands& commands, QWidget* parent)
    : QListView(parent), model_(model), commands_(commands) {
    setObjectName(QStringLiteral("sidebar.scene-list"));
    rows_ = new SceneListModel(model_, this);
    setModel(rows_);
    setItemDelegate(new SceneRowDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformItemSizes(true);
    setSpacing(0);
    // With a margin of 8, the viewport is inset 8 at the sides and 4 at the top and bottom.
    setViewportMargins(margin, margin / 2, margin, margin / 2);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Internal drags default to a move, and with overwrite off the drop indicator goes between
    // rows, matching the model's flags.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    // The selection model exists only after setModel, so this connection must follow it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { sendSelection(); });
    // A reset drops the view's selection, so the model's selection is applied again.
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] { showModelSelection(); });
    model_.selection().selectedSceneIDs.observe(this, [this] { showModelSelection(); });
    // Both are observed because either can change without the other.
    model_.selection().selectedSceneID.observe(this, [this] { showModelSelection(); });
    showModelSelection();
}

SceneList::~SceneList() = default;

// --- Selection, both ways -------------------------------------------------------------

void SceneList::showModelSelection() {
    const std::set<Uuid>& ids = model_.selection().selectedSceneIDs();
    QItemSelection shown;
    // Selected IDs that have no row here are skipped.
    for (const Uuid& id : ids)
        if (const std::optional<int> row = rows_->row(id))
            shown.select(rows_->index(*row), rows_->index(*row));
    isShowingModelSelection_ = true;
    // ClearAndSelect replaces whatever the view held, and the selectionChanged it emits is ignored
    // by sendSelection.
    selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
    // While the user selects, the list keeps its own anchor for Shift.
    if (const std::optional<Uuid> primary = model_.selection().selectedSceneID();
        primary && !isSendingSelection_)
        if (const std::optional<int> row = rows_->row(*primary)) {
            // NoUpdate moves the current index without touching the selection.
            selectionModel()->setCurrentIndex(rows_->index(*row), QItemSelectionModel::NoUpdate);
            scrollTo(rows_->index(*row));
        }
    isShowingModelSelection_ = false;
    viewport()->update();
}

void SceneList::sendSelection() {
    if (isShowingModelSelection_) return;
    std::set<Uuid> ids;
    // Each selected row gives one index, since the list has one column; the set also removes
    // duplicates.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (const std::optional<Uuid> id = rows_->sceneID(index.row())) ids.insert(*id);
    isSendingSelection_ = true;
    // The flag stays set for the whole call, so if the model reports the change back during it,
    // showModelSelection does not move the current index or scroll.
    commands_.setSceneSelectionFromEditor(ids);
    isSendingSelection_ = false;
}

// --- Reordering by dragging rows -----------------------------------------------------------
// Only rows of this list are taken; files dropped here go on to the window.

std::size_t SceneList::dropDestination(QPoint position) const {
    const int count = rows_->rowCount();
    // An empty list takes drops only at position 0.
    if (count == 0) return 0;
    const QModelIndex index = indexAt(position);
    // With spacing 0 there are no gaps between rows, so a point on no row lies above the first row
    // or below the last.
    if (!index.isValid())
        return position.y() < visualRect(rows_->index(0)).top() ? 0 : static_cast<std::size_t>(count);
    const QRect row = visualRect(index);
    // A point in a row's upper half drops before it, in its lower half after it. For a row 2
    // spanning y 80 to 119 (centre 99), y 90 gives 2 and y 110 gives 3.
    return static_cast<std::size_t>(position.y() < row.center().y() ? index.row() : index.row() + 1);
}

void SceneList::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesRows(event->mimeData())) {
        // Ignored drags pass to the parent widgets.
        event->ignore();
        return;
    }
    QListView::dragEnterEvent(event);
}

void SceneList::dragMoveEvent(QDragMoveEvent* event) {
    if (!carriesRows(event->mimeData())) {
        event->ignore();
        return;
    }
    QListView::dragMoveEvent(event);
}

// The list does not move its rows: the model moves the scenes and the rows
// follow the project.
void SceneList::dropEvent(QDropEvent* event) {
    if (!carriesRows(event->mimeData())) {
        event->ignore();
        return;
    }
    const std::set<std::size_t> rows = rows_->draggedRows(*event->mimeData());
    const std::size_t destination = dropDestination(event->position().toPoint());
    // IgnoreAction keeps the dragging view from treating this as a finished move and removing the
    // dragged rows itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Clears the drag state the base dropEvent would have cleared; the update repaints away the
    // drop indicator.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // Nothing moves when none of the dragged IDs still has a row.
    if (!rows.empty()) commands_.moveScenes(rows, destination);
}

// --- Context menu ------------------------------------------------------------------------------

std::unique_ptr<QMenu> SceneList::contextMenu(const Uuid& sceneID) {
    const FramblyProject& project = model_.document().project();
    const Scene* scene = findByID<Scene>(project, sceneID);
    if (!scene) return nullptr;
    const bool isVideo = scene->kind == MediaKind::video;
    // Detach Audio is disabled once any audio clip already comes from this scene.
    const bool hasDetachedAudio =
        std::any_of(project.audioClips.begin(), project.audioClips.end(),
                    [&](const AudioClip& clip) { return clip.sourceSceneID == sceneID; });

    // The menu is parented to the list, but the unique_ptr deletes it, and deletion removes it
    // from the list's children.
    auto menu = std::make_unique<QMenu>(this);
    SidebarCommands* commands = &commands_;
    // The lambda captures by reference and is used only inside this function. Each action's
    // handler copies the commands pointer, the member pointer and the scene ID, and uses the menu
    // as its context, so the connection ends with the menu.
    const auto entry = [&](const QString& title, bool enabled,
                           void (SidebarCommands::*command)(const Uuid&)) {
        QAction* action = menu->addAction(title);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, menu.get(),
                [commands, command, sceneID] { (commands->*command)(sceneID); });
    };
    const editor::Predicates predicates = editor::Predicates(model_);
    entry(QStringLiteral("Split at Playhead"), predicates.canSplitScene(sceneID),
          &SidebarCommands::splitSceneAtPlayhead);
    // Duplicate, Replace Media and Remove Scene are always enabled.
    entry(QStringLiteral("Duplicate"), true, &SidebarCommands::duplicateScenes);
    entry(QStringLiteral("Replace Media\u2026"), true, &SidebarCommands::replaceScene);
    if (isVideo) {
        entry(QStringLiteral("Freeze Frame at Playhead"), predicates.canFreezeFrame(sceneID),
              &SidebarCommands::freezeFrameAtPlayhead);
        entry(QStringLiteral("Detach Audio"), !hasDetachedAudio, &SidebarCommands::detachAudio);
    }
    menu->addSeparator();
    entry(QStringLiteral("Remove Scene"), true, &SidebarCommands::removeScenes);
    return menu;
}

void SceneList::contextMenuEvent(QContextMenuEvent* event) {
    // A click on empty space gives row -1, which sceneID maps to no scene, so no menu opens.
    const std::optional<Uuid> id = rows_->sceneID(indexAt(event->pos()).row());
    if (!id) return;
    const std::unique_ptr<QMenu> menu = contextMenu(*id);
    // exec blocks until the menu closes, and the menu is deleted when this returns.
    if (menu) menu->exec(event->globalPos());
}

} // namespace norvo::ui
