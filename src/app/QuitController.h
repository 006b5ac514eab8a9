#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QSessionManager;
class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// The one way the application quits: File > Quit, closing the main window,
// the quit an installed update asks for and the session manager's end of
// session all come here. A quit finishes a voice-over being recorded, asks
// about a running export and about unsaved changes, and lets the model clean
// up before the application ends. A termination signal quits without
// questions and keeps the recovery file of a project with unsaved changes.
class QuitController final : public QObject {
    Q_OBJECT
public:
    enum class Reply { terminateNow, cancel, terminateLater };

    // `terminate` ends the application (the event loop's quit in the
    // application; a recorder in tests).
    explicit QuitController(std::function<void()> terminate, QObject* parent = nullptr);

    // The model, once the main window shows; before that a quit asks nothing.
    void attach(editor::AppModel& model) { model_ = &model; }

    // Closing `window` asks to quit instead of closing it.
    void watchClose(QWidget* window);

    // Runs the quit flow and ends the application when it may. While a quit
    // waits for an export to stop, further requests do nothing.
    void requestQuit();
    // A termination signal: no questions; a running export is stopped first.
    void terminateWithoutQuestions();
    // The end of the user's session: a quit that is refused cancels it.
    void commitData(QSessionManager& manager);

    // The quit flow's answer; `terminateLater` has already asked the export
    // to stop and ends the application once it has.
    Reply shouldTerminate();
    bool isWaitingForExport() const { return waitingForExport_; }

    static constexpr const char* exportMessage = "Export is still in progress";
    static constexpr const char* exportInformativeText =
        "Quitting now stops the export. Your project and source files remain unchanged.";
    static constexpr const char* continueExportingButton = "Continue Exporting";
    static constexpr const char* stopAndQuitButton = "Stop and Quit";
    static constexpr const char* saveMessage = "Save changes before quitting?";
    static constexpr const char* saveButton = "Save";
    static constexpr const char* cancelButton = "Cancel";
    static constexpr const char* dontSaveButton = "Don't Save";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stops the running export, then cleans up and ends the application.
    void terminateAfterExport();
    void finish();

    std::function<void()> terminate_;
    editor::AppModel* model_ = nullptr;
    QPointer<QWidget> watched_;
    bool waitingForExport_ = false;
    bool finished_ = false;
    // Set by a termination signal, also while a quit waits for the export.
    bool keepRecoveryWhenDirty_ = false;
};

} // namespace norvo::app
