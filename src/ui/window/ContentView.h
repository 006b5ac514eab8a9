#pragma once

#include "ui/canvas/CanvasArea.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/sidebar/MediaSidebar.h"
#include "ui/timeline/TimelineLanes.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ActionBar.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QSplitter;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class DropHighlight;
class TimelinePane;
class WindowActions;
class WindowCommands;

// The content of the main window. From the top: the action bar, then the
// workspace (media sidebar, editor column, inspector column) alone while the
// project has no scene, or split with the timeline pane (transport bar over
// the timeline) once it has one. The window as a whole takes dropped files,
// has the Delete, Copy, Cut and Paste actions and the editing keys, shows the caption editor sheet
// and the error alert, and carries the marker of the automated UI tests.
// Every region reads the editor model and changes the project only through
// its commands.
class ContentView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumContentWidth = 1220;
    // Low enough for a 1366 × 768 screen with a desktop panel, a title bar
    // and the menu bar.
    static constexpr int minimumContentHeight = 620;
    static constexpr int actionBarHeight = 48;
    static constexpr int sidebarWidth = 260;
    static constexpr int inspectorWidth = InspectorColumn::columnWidth;
    static constexpr int workspaceMinimumHeight = 320;

    explicit ContentView(editor::AppModel& model, QWidget* parent = nullptr);
    // With the commands the drop and the window's actions call.
    ContentView(editor::AppModel& model, std::unique_ptr<WindowCommands> commands, QWidget* parent = nullptr);
    ~ContentView() override;

    editor::AppModel& model() const { return model_; }
    ContentViewState& viewState() { return state_; }

    // --- Regions ----------------------------------------------------------------
    ActionBar* actionBar() const { return actionBar_; }
    QWidget* workspace() const { return workspace_; }
    MediaSidebar* mediaSidebar() const { return mediaSidebar_; }
    // The canvas area between the sidebar and the inspector.
    CanvasArea* editor() const { return editor_; }
    InspectorColumn* inspector() const { return inspector_; }
    // Shown only while the project has a scene.
    TimelinePane* timelinePane() const { return timelinePane_; }
    QSplitter* split() const { return split_; }

    // --- Timeline layout --------------------------------------------------------
    // Lanes of the project's text blocks, overlays and audio clips.
    LaneAssignments textLaneAssignments() const;
    LaneAssignments overlayLaneAssignments() const;
    LaneAssignments audioLaneAssignments() const;
    // The height that shows every lane of the project, 340 to 700 points.
    double preferredTimelinePaneHeight() const;
    // Zooms the timeline so that the whole project fills the timeline's
    // visible width; nothing without scenes or before the pane was laid out.
    void fitTimeline();

    // --- The window's actions, shown by the menu bar -----------------------------
    QAction* deleteAction() const;
    QAction* copyAction() const;
    QAction* cutAction() const;
    QAction* pasteAction() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRegions();
    void followProject();
    void showTimelinePane(bool shows);
    void sizeTimelinePaneToPreferredHeight();
    void updateMinimumSize();
    void followDropTarget();

    editor::AppModel& model_;
    std::unique_ptr<WindowCommands> commands_;
    ContentViewState state_;

    ActionBar* actionBar_ = nullptr;
    QWidget* workspace_ = nullptr;
    MediaSidebar* mediaSidebar_ = nullptr;
    CanvasArea* editor_ = nullptr;
    InspectorColumn* inspector_ = nullptr;
    QSplitter* split_ = nullptr;
    TimelinePane* timelinePane_ = nullptr;
    // Set from the moment the pane appears until the split has a height to
    // give it its preferred height from.
    bool sizesPaneOnLayout_ = false;

    DropHighlight* dropHighlight_ = nullptr;
    WindowActions* actions_ = nullptr;
};

} // namespace norvo::ui
