#pragma once

#include <QWidget>

class QStackedLayout;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class CanvasEmptyState;
class CanvasView;
class StatusStrip;
struct ContentViewState;

// The middle column of the main window: the empty state while the project has
// no scenes, otherwise the canvas, filling the column; beneath either runs
// the status strip.
class CanvasArea final : public QWidget {
public:
    CanvasArea(editor::AppModel& model, ContentViewState& state, QWidget* parent = nullptr);

    CanvasView* canvas() const { return canvas_; }
    CanvasEmptyState* emptyState() const { return emptyState_; }
    StatusStrip* statusStrip() const { return statusStrip_; }
    // Whether the canvas shows rather than the empty state.
    bool showsCanvas() const;

private:
    void followProject();

    editor::AppModel& model_;
    QStackedLayout* pages_ = nullptr;
    CanvasEmptyState* emptyState_ = nullptr;
    CanvasView* canvas_ = nullptr;
    StatusStrip* statusStrip_ = nullptr;
};

} // namespace norvo::ui
