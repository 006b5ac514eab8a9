#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class WindowCommands;

// The main window's Delete, Copy, Cut and Paste actions, with their standard
// shortcuts, added to `window`. The menu bar shows these same actions. Delete
// is enabled while the selection can be deleted; Paste while the clipboard
// holds timeline items. Copy and Cut with nothing to copy leave the clipboard
// as it was.
class WindowActions final : public QObject {
    Q_OBJECT
public:
    WindowActions(const editor::AppModel& model, WindowCommands& commands, QWidget* window);

    QAction* deleteAction() const { return delete_; }
    QAction* copyAction() const { return copy_; }
    QAction* cutAction() const { return cut_; }
    QAction* pasteAction() const { return paste_; }

private:
    QAction* makeAction(const char* objectName, const QString& text, QKeySequence::StandardKey key);
    void updateDelete();
    void updatePaste();
    void copy(bool cut);
    void paste();

    const editor::AppModel& model_;
    WindowCommands& commands_;
    QWidget* window_;
    QAction* delete_;
    QAction* copy_;
    QAction* cut_;
    QAction* paste_;
};

} // namespace norvo::ui
