#pragma once

#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QToolButton;

namespace norvo {
struct FramblyProject;
}

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class TimecodeText;
struct ContentViewState;

// The row of controls at the top of the timeline pane, 44 points high: play
// or pause, stop, the previous scene boundary, frame steps, a freeze frame,
// the next scene boundary, split, the preview resolution menu and the
// timecode on the left; on the right the snapping, loop and safe-area
// toggles, a beat marker, fit and zoom, and the canvas format.
//
// Every control acts through the editor model (fit through the window's
// visible timeline width) and keeps no state: icons, help texts and enabled
// states follow the model. The playhead reaches only the timecode and the
// split button's enabling.
class TransportBar final : public QWidget {
public:
    static constexpr int barHeight = 44;

    TransportBar(editor::AppModel& model, const ContentViewState& state, QWidget* parent = nullptr);

    // The help and accessible names are those of the model's state now.
    QToolButton* playPauseButton() const { return playPause_; }
    QToolButton* stopButton() const { return stop_; }
    QToolButton* previousBoundaryButton() const { return previousBoundary_; }
    QToolButton* previousFrameButton() const { return previousFrame_; }
    QToolButton* nextFrameButton() const { return nextFrame_; }
    QToolButton* freezeFrameButton() const { return freezeFrame_; }
    QToolButton* nextBoundaryButton() const { return nextBoundary_; }
    QToolButton* splitButton() const { return split_; }
    QToolButton* resolutionButton() const { return resolution_; }
    TimecodeText* timecode() const { return timecode_; }
    QToolButton* snappingToggle() const { return snapping_; }
    QToolButton* loopToggle() const { return loop_; }
    QToolButton* safeAreaToggle() const { return safeArea_; }
    QToolButton* beatMarkerButton() const { return beatMarker_; }
    QToolButton* fitButton() const { return fit_; }
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QLabel* formatText() const { return format_; }
    // The menu's choices, half then full resolution.
    QAction* halfResolutionAction() const { return half_; }
    QAction* fullResolutionAction() const { return full_; }

    // The format text of a project: "Portrait · 9:16 · 1080p".
    static QString formatText(const FramblyProject& project);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildRow();
    QWidget* buildToggleGroup();
    QToolButton* plainButton(const char* name, const QString& icon, const QString& help,
                             const QString& label = {});
    QToolButton* groupButton(const char* name, const QString& icon, const QString& help, const QString& label,
                             QSize size);
    void setIcon(QToolButton* button, const QString& icon);
    void tintIcons();
    void connectModel();
    void followPlaying();
    void followTime();
    void followEnabling();
    void followQuality();
    void followSettings();
    void followProject();

    editor::AppModel& model_;
    const ContentViewState& state_;
    std::vector<QToolButton*> buttons_;

    QToolButton* playPause_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* previousBoundary_ = nullptr;
    QToolButton* previousFrame_ = nullptr;
    QToolButton* nextFrame_ = nullptr;
    QToolButton* freezeFrame_ = nullptr;
    QToolButton* nextBoundary_ = nullptr;
    QToolButton* split_ = nullptr;
    QToolButton* resolution_ = nullptr;
    QAction* half_ = nullptr;
    QAction* full_ = nullptr;
    TimecodeText* timecode_ = nullptr;
    QToolButton* snapping_ = nullptr;
    QToolButton* loop_ = nullptr;
    QToolButton* safeArea_ = nullptr;
    QToolButton* beatMarker_ = nullptr;
    QToolButton* fit_ = nullptr;
    QToolButton* zoomOut_ = nullptr;
    QToolButton* zoomIn_ = nullptr;
    QLabel* format_ = nullptr;
};

} // namespace norvo::ui
