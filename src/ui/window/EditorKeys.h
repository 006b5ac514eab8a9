#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class WindowCommands;

// What a key press in the editor window does.
enum class EditorKeyAction {
    pass, // left to the window and its widgets
    deleteSelection,
    shuttleForward,
    shuttleBackward,
    shuttleStop,
    stepBackward,
    stepForward,
    nextBoundary,
    previousBoundary,
    start,
    end,
};

// The editing keys of a key press: Backspace or Delete without modifiers
// delete (when something can be deleted); without modifiers L, J and K
// shuttle, Left and Right step a frame, Down and Up jump to the next or
// previous scene boundary, Home and End to the start and the end of the
// timeline. Any other key, and any key with Shift, Ctrl, Alt, Meta or Caps
// Lock, passes. The keypad flag is not a modifier here, so the arrows of any
// keyboard work.
EditorKeyAction editorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool capsLock, bool canDelete);

// The main window's editing keys, whichever of its widgets has the focus:
// one application-wide key filter made with the window's content and removed
// with it. It tells the model which window is the editor window, leaves keys
// of other windows (dialogs, the caption editor) and keys typed into a text
// entry (line and text edits, spin boxes) alone, and consumes exactly the
// keys it acts on. It claims those before the window's shortcuts see them,
// so the window's Delete action never deletes a second time.
class EditorKeys final : public QObject {
public:
    EditorKeys(editor::AppModel& model, WindowCommands& commands, QWidget* host);
    ~EditorKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorKeyAction actionFor(QObject* receiver, const QKeyEvent& event) const;
    void perform(EditorKeyAction action);
    void reportWindow();

    editor::AppModel& model_;
    WindowCommands& commands_;
    QPointer<QWidget> host_;
};

} // namespace norvo::ui
