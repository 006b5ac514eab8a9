/*
 * Builds the main window's content and keeps it in step with the editor model. The constructor
 * lays out the regions, then attaches the window-wide helpers, and subscribes to the project and
 * to the drop-target flag; both follow methods also run once at the end, so the first state shows
 * without waiting for a change. A project change sets the timeline pane's preferred height, shows
 * or hides the pane and recomputes the minimum size, while the pane's first split height waits
 * until the splitter has a real height. Drag events only set the model's drop flag, and the
 * highlight follows that flag.
 */
#include "ui/window/ContentView.h"

#include "editor/AppModel.h"
#include "ui/canvas/CanvasArea.h"
#include "ui/captions/CaptionSheet.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelinePaneSizing.h"
#include "ui/timeline/TimelineZoom.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EdgeToEdge.h"
#include "ui/widgets/FileDrop.h"
#include "ui/window/DropHighlight.h"
#include "ui/window/EditorKeys.h"
#include "ui/window/ErrorAlert.h"
#include "ui/window/PaneSplitter.h"
#include "ui/window/UITestMarker.h"
#include "ui/window/WindowActions.h"
#include "ui/window/WindowCommands.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace norvo::ui {

// Delegates to the second constructor with commands built on the same model; that form lets a
// caller pass its own commands.
ContentView::ContentView(editor::AppModel& model, QWidget* parent)
    : ContentView(model, std::make_unique<WindowCommands>(model), parent) {}

ContentView::ContentView(editor::AppModel& model, std::unique_ptr<WindowCommands> commands, QWidget* parent)
    : QWidget(parent), model_(model), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("contentView"));
    setAcceptDrops(true);
    // Must run first: the helpers, the follow methods and the event filter all use timelinePane_,
    // split_ and workspace_, which stay null until the regions exist.
    buildRegions();

    // Window-wide behaviours, each on its own.
    dropHighlight_ = new DropHighlight(this);
    actions_ = new WindowActions(model_, *commands_, this);
    // EditorKeys, UITestMarker and ErrorAlert are kept by no field; they take this view as their
    // QObject parent, which owns and deletes them.
    new EditorKeys(model_, *commands_, this);
    new UITestMarker(model_, this);
    new CaptionSheet(model_, this);
    // While the caption editor is showing, the alert is held back.
    new ErrorAlert(model_.status(), model_.captions().showsCaptionEditor, this);

    model_.document().project.observe(this, [this] { followProject(); });
    model_.status().isDropTargeted.observe(this, [this] { followDropTarget(); });
    followProject();
    followDropTarget();
}

ContentView::~ContentView() = default;

void ContentView::buildRegions() {
    // Created without a parent; adding it to the rows layout below reparents it to this view.
    actionBar_ = new ActionBar(model_);
    actionBar_->setFixedHeight(actionBarHeight);

    mediaSidebar_ = new MediaSidebar(model_);
    mediaSidebar_->setFixedWidth(sidebarWidth);
    // The canvas, the inspector and the timeline pane share the one view state held in state_.
    editor_ = new CanvasArea(model_, state_);
    inspector_ = new InspectorColumn(model_, state_);

    workspace_ = new QWidget;
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setMinimumHeight(workspaceMinimumHeight);
    auto* columns = edgeToEdge<QHBoxLayout>(workspace_);
    columns->addWidget(mediaSidebar_);
    columns->addWidget(new Divider(Qt::Vertical));
    // Stretch 1 gives the editor column all the width beyond the fixed sidebar and the inspector.
    columns->addWidget(editor_, 1);
    columns->addWidget(new Divider(Qt::Vertical));
    columns->addWidget(inspector_);

    timelinePane_ = new TimelinePane(model_, state_);
    split_ = new PaneSplitter(Qt::Vertical);
    split_->setObjectName(QStringLiteral("split"));
    // Neither the workspace nor the pane can be dragged down to zero height.
    split_->setChildrenCollapsible(false);
    split_->addWidget(workspace_);
    split_->addWidget(timelinePane_);
    // When the window grows, the workspace takes the extra height and the timeline pane keeps its
    // size.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    // Watched for Resize and Show, so the pane's first sizing can wait until the split has a
    // height.
    split_->installEventFilter(this);

    auto* rows = edgeToEdge<QVBoxLayout>(this);
    rows->addWidget(actionBar_);
    rows->addWidget(new Divider(Qt::Horizontal));
    rows->addWidget(split_, 1);
}

// --- Following the model -----------------------------------------------------------

void ContentView::followProject() {
    // Updated even while the pane is hidden, so the height is ready when it appears.
    timelinePane_->setPreferredHeight(preferredTimelinePaneHeight());
    // The pane shows only while the project has at least one scene.
    showTimelinePane(!model_.document().project().scenes.empty());
    updateMinimumSize();
}

void ContentView::showTimelinePane(bool shows) {
    // Returns early when the visibility already matches, so a project change that keeps the scenes
    // does not reset a split the user has dragged.
    if (shows == !timelinePane_->isHidden()) return;
    timelinePane_->setVisible(shows);
    if (!shows) return;
    // If the split is not visible yet, the flag stays set and the event filter does the sizing
    // later.
    sizesPaneOnLayout_ = true;
    sizeTimelinePaneToPreferredHeight();
}

// The pane starts at its preferred height where the workspace keeps at least
// half the height, so a small screen still gives the canvas room; the lanes
// that do not fit then scroll. The workspace takes the rest.
void ContentView::sizeTimelinePaneToPreferredHeight() {
    // Example: a split 905 high with a 5-point handle gives available 900 and spare 900 − max(320,
    // 450) = 450; a preferred 500 becomes 450, the workspace gets 450. At available 500, spare is
    // 500 − 320 = 180.
    if (!sizesPaneOnLayout_ || !split_->isVisible()) return;
    const int available = split_->height() - split_->handleWidth();
    const int spare = available - std::max(workspaceMinimumHeight, available / 2);
    const int pane =
        std::max(std::min(timelinePane_->preferredHeight(), spare), timelinePane_->minimumHeight());
    split_->setSizes({std::max(available - pane, workspaceMinimumHeight), pane});
    // Cleared only after a real sizing, so later resizes keep the split the user chose.
    sizesPaneOnLayout_ = false;
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    // Either event can be the first at which the split has its height.
    if (watched == split_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        sizeTimelinePaneToPreferredHeight();
    // Never consumes the event; the split still handles it.
    return QWidget::eventFilter(watched, event);
}

// The content is never smaller than 1220 by 620, nor than its regions need.
void ContentView::updateMinimumSize() {
    const QSize columns = workspace_->minimumSizeHint().expandedTo(workspace_->minimumSize());
    // The 1 allows for the divider row under the action bar.
    int height = actionBarHeight + 1 + columns.height();
    // The handle and the pane's minimum count only while the pane shows.
    if (!timelinePane_->isHidden()) height += split_->handleWidth() + timelinePane_->minimumHeight();
    // Takes the larger value in each dimension: columns of 1100 × 400 give 48 + 1 + 400 = 449 in
    // height, so the result is 1220 × 620.
    setMinimumSize(
        QSize(columns.width(), height).expandedTo(QSize(minimumContentWidth, minimumContentHeight)));
}

void ContentView::followDropTarget() {
    const bool targeted = model_.status().isDropTargeted();
    dropHighlight_->setVisible(targeted);
    // Raised on each show so it paints above every sibling region.
    if (targeted) dropHighlight_->raise();
}

// --- Timeline layout ------------------------------------------------------------------

LaneAssignments ContentView::textLaneAssignments() const {
    // Recomputed from the current project on every call; nothing is cached.
    return TimelineLanes::texts(model_.document().project());
}

LaneAssignments ContentView::overlayLaneAssignments() const {
    return TimelineLanes::overlays(model_.document().project());
}

LaneAssignments ContentView::audioLaneAssignments() const {
    return TimelineLanes::audioClips(model_.document().project());
}

double ContentView::preferredTimelinePaneHeight() const {
    // Passes the lane counts in the order overlays, texts, audio.
    return TimelinePaneSizing::preferredHeight(TimelineLanes::laneCount(overlayLaneAssignments()),
                                               TimelineLanes::laneCount(textLaneAssignments()),
                                               TimelineLanes::laneCount(audioLaneAssignments()));
}

void ContentView::fitTimeline() {
    // Uses the viewport width recorded in the shared view state.
    TimelineZoom::fit(model_, state_.timelineViewportWidth());
}

// --- The window's actions ---------------------------------------------------------------

QAction* ContentView::deleteAction() const {
    // These four only forward to the WindowActions built in the constructor.
    return actions_->deleteAction();
}
QAction* ContentView::copyAction() const {
    return actions_->copyAction();
}
QAction* ContentView::cutAction() const {
    return actions_->cutAction();
}
QAction* ContentView::pasteAction() const {
    return actions_->pasteAction();
}

// --- Dropped files ------------------------------------------------------------------------
// The highlight follows any hover of local files; the drop itself is refused
// while an export runs.

void ContentView::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying local files are accepted; others are ignored and raise no highlight.
    if (localFileUrls(*event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Setting the flag runs followDropTarget through the observer.
    model_.status().isDropTargeted.set(true);
}

void ContentView::dragMoveEvent(QDragMoveEvent* event) {
    // Reached only once the enter was accepted, so every move is accepted too.
    event->acceptProposedAction();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent*) {
    model_.status().isDropTargeted.set(false);
}

void ContentView::dropEvent(QDropEvent* event) {
    // Cleared before any check, so the highlight goes whether the drop is taken or refused.
    model_.status().isDropTargeted.set(false);
    const std::vector<QUrl> files = localFileUrls(*event->mimeData());
    // A drop while an export runs is refused, though it was highlighted.
    if (files.empty() || model_.exportState().isExporting()) {
        event->ignore();
        return;
    }
    commands_->addDroppedFiles(files);
    event->acceptProposedAction();
}

} // namespace norvo::ui
