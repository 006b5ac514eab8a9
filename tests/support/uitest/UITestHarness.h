#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace norvo::testing {

// One run of the whole editor for automated interface tests: the editor is
// started in this process through its own start-up code, with "--ui-testing"
// and private home, configuration, data, cache, runtime and temporary
// folders, and a script drives it on the GUI thread once the main window
// shows the "ui-test-state" marker. When the script returns the editor gets
// SIGTERM and ends through its own quit flow.
//
//     int main(int argc, char* argv[]) {
//         return norvo::testing::runUITest(argc, argv, {}, [](UITestSession& session) {
//             session.trigger("action.help.keyboard-shortcuts");
//             session.capture("shortcuts");
//         });
//     }
//
// Run it on a display: `xvfb-run -a -s "-screen 0 1920x1200x24" <program>`.
// Pictures go to UITestOptions::screenshotFolder, else NORVO_SCREENSHOT_DIR,
// else "ui-screenshots" in the working folder.
struct UITestOptions {
    QStringList extraArguments;                  // after "--ui-testing"
    std::chrono::milliseconds readiness{20'000}; // until the marker shows
    std::chrono::milliseconds wholeRun{180'000}; // a hung run ends with status 1
    QString screenshotFolder;
};

class UITestSession {
public:
    explicit UITestSession(QString screenshotFolder);

    // Runs the event loop until `condition` holds or `timeout` passes; true
    // when it holds.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Runs the event loop for `duration`, letting timers, paints and the
    // preview go on.
    void pause(std::chrono::milliseconds duration);

    // The editor's main window, and any widget or action of any window by its
    // object name (nullptr when there is none).
    QWidget* mainWindow() const;
    QWidget* widget(const QString& objectName) const;
    QAction* action(const QString& objectName) const;
    // Triggers the menu action with this object name; false when it does not
    // exist or is disabled.
    bool trigger(const QString& objectName);

    // Saves "<name>.png" of the whole screen, or only of `window`'s part of
    // it, once pending paints are done; returns the file's path (empty when
    // it could not be saved).
    QString capture(const QString& name, QWidget* window = nullptr);
    const QString& screenshotFolder() const { return folder_; }

    // Marks the run as failed (its status becomes 1) and says why on
    // standard error.
    void fail(const QString& reason);
    bool failed() const { return failed_; }

private:
    QString folder_;
    bool failed_ = false;
};

// Runs the editor with `script` as above and returns the process's status:
// the editor's own exit status, or 1 when it did not become ready, the script
// failed or the whole run took too long.
int runUITest(int argc, char* argv[], const UITestOptions& options,
              const std::function<void(UITestSession&)>& script);

} // namespace norvo::testing
