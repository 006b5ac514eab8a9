#pragma once

#include "editor/model/ExportPhase.h"

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// What the status strip under the canvas shows: the first that applies.
enum class StatusStripLine {
    none,
    // An export runs.
    exporting,
    // A project file is being read to replace the open project.
    openingProject,
    // A preview builds while the player plays the previous build.
    updatingPreview,
    // A voice-over is being recorded.
    recordingVoice,
    // The model's status message.
    statusMessage,
};

StatusStripLine statusStripLine(const editor::AppModel& model);

// The strip's words for an export phase ("Rendering video…").
QString exportPhaseLabel(editor::ExportPhase phase);

// The strip's words for the project file at `path` being opened.
QString openingProjectLabel(const QString& path);

// One line of status under the canvas, of no height while nothing applies:
// - the export: while rendering a progress bar above the phase and the
//   percentage, in any other phase a spinner and the phase;
// - a project being opened: a spinner and "Opening “name”…", the name of its
//   file on one line, cut where the strip ends;
// - a background preview build: a spinner and "Updating playback effects in
//   the background…";
// - a voice-over recording: a red dot, "Recording voice-over  " and the time,
//   the microphone's level and a "Stop" button that finishes the recording;
// - the status message, as plain text.
class StatusStrip final : public QWidget {
public:
    static constexpr int exportPadding = 12;
    static constexpr int exportSpacing = 6;
    static constexpr int linePadding = 8;
    static constexpr int lineSpacing = 8;
    static constexpr int recordingSpacing = 10;
    static constexpr int recordingDotSize = 9;
    static constexpr int levelBarWidth = 100;

    explicit StatusStrip(editor::AppModel& model, QWidget* parent = nullptr);

    StatusStripLine line() const { return line_; }

private:
    QWidget* buildExportLine();
    QWidget* buildOpeningLine();
    QWidget* buildPreviewLine();
    QWidget* buildRecordingLine();
    QWidget* buildMessageLine();
    void follow();
    void refresh();
    void showExport();
    void showRecording();

    editor::AppModel& model_;
    StatusStripLine line_ = StatusStripLine::none;
    bool playerHadItem_ = false;

    QWidget* exportLine_ = nullptr;
    QProgressBar* exportProgress_ = nullptr;
    QWidget* exportSpinner_ = nullptr;
    QLabel* exportPhase_ = nullptr;
    QLabel* exportPercent_ = nullptr;
    QWidget* openingLine_ = nullptr;
    QLabel* openingLabel_ = nullptr;
    QWidget* previewLine_ = nullptr;
    QWidget* recordingLine_ = nullptr;
    QLabel* recordingTime_ = nullptr;
    QProgressBar* recordingLevel_ = nullptr;
    QPushButton* stopRecording_ = nullptr;
    QWidget* messageLine_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace norvo::ui
