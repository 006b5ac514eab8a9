#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// What the menus ask of the application around the model.
struct ShellCalls {
    std::function<void()> showSettings;
    std::function<void()> showKeyboardShortcuts;
    std::function<void()> showFeedback;
    std::function<void()> quit;
};

// The main window's menu bar: File, Edit, Arrange, Format, Clip, Playback,
// Timeline and Help. Every item calls one command of the model; the menus
// keep no state of their own. Each item's enabling is an expression over the
// model, evaluated again after every change of the model's observed state,
// so that a disabled item's shortcut never fires. Edit shows the window's
// own Cut, Copy, Paste and Delete actions.
class MenuBar final : public QObject {
public:
    MenuBar(editor::AppModel& model, QMainWindow& window, ShellCalls shell);
    ~MenuBar() override;

    // Evaluates every item's enabling, title, check mark and presence now.
    void refresh();

private:
    QAction* add(QMenu* menu, const char* objectName, const QString& title, const QKeySequence& shortcut,
                 std::function<void()> trigger, std::function<bool()> enabledWhen = {});
    void buildFile(QMenu* menu);
    void buildEdit(QMenu* menu);
    void buildArrange(QMenu* menu);
    void buildClip(QMenu* menu);
    void buildPlayback(QMenu* menu);
    void buildTimeline(QMenu* menu);
    void buildHelp(QMenu* menu);
    void followModel();
    void scheduleRefresh();

    editor::AppModel& model_;
    QMainWindow& window_;
    ShellCalls shell_;
    QObject* typedKeysFirst_ = nullptr;
    std::vector<std::pair<QAction*, std::function<bool()>>> enabling_;
    QAction* recordVoice_ = nullptr;
    QAction* loop_ = nullptr;
    QAction* snapping_ = nullptr;
    QAction* update_ = nullptr;
    bool refreshPending_ = false;
};

} // namespace norvo::app
