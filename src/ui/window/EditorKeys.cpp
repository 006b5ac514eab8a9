/*
 * Turns key presses into editor actions. A pure function maps a key and modifiers to an action. An
 * application-wide filter sees every event before its receiver: for ShortcutOverride and KeyPress,
 * actionFor first checks that the receiver is a widget of the host's window and not a text input,
 * then calls that function; perform sends the action to WindowCommands or to a Transport on the
 * model. Show and ParentChange of the host report its top-level window to the model.
 */
#include "ui/window/EditorKeys.h"

#include "editor/AppModel.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/queries/Predicates.h"
#include "ui/widgets/TypingTargets.h"
#include "ui/window/WindowCommands.h"

#include <QApplication>
#include <QKeyEvent>

namespace norvo::ui {

EditorKeyAction editorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool capsLock, bool canDelete) {
    // The keypad bit is masked out, so Left on the numeric keypad still steps a frame, while
    // Shift+Left passes.
    const bool modified = capsLock || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier;
    if (modified) return EditorKeyAction::pass;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // With nothing to delete, Delete passes on to the widgets and shortcuts.
        return canDelete ? EditorKeyAction::deleteSelection : EditorKeyAction::pass;
    case Qt::Key_L:
        return EditorKeyAction::shuttleForward;
    case Qt::Key_J:
        return EditorKeyAction::shuttleBackward;
    case Qt::Key_K:
        return EditorKeyAction::shuttleStop;
    case Qt::Key_Left:
        return EditorKeyAction::stepBackward;
    case Qt::Key_Right:
        return EditorKeyAction::stepForward;
    case Qt::Key_Down:
        return EditorKeyAction::nextBoundary;
    case Qt::Key_Up:
        return EditorKeyAction::previousBoundary;
    case Qt::Key_Home:
        return EditorKeyAction::start;
    case Qt::Key_End:
        return EditorKeyAction::end;
    default:
        return EditorKeyAction::pass;
    }
}

EditorKeys::EditorKeys(editor::AppModel& model, WindowCommands& commands, QWidget* host)
    : QObject(host), model_(model), commands_(commands), host_(host) {
    // Installed on the application because key events go to whichever widget has the focus,
    // wherever it sits in the window.
    qApp->installEventFilter(this);
    // A host already visible gets no further Show event, so the window is reported now.
    if (host->isVisible()) reportWindow();
}

EditorKeys::~EditorKeys() {
    // qApp can already be null if this object dies during application teardown.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void EditorKeys::reportWindow() {
    // host_ is a QPointer and reads null once the host is deleted.
    if (host_) model_.setEditorWindow(host_->window());
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        if (watched == host_) reportWindow();
        return false;
    case QEvent::ShortcutOverride: {
        // Claimed here, the key reaches the press below instead of a shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        // Same decision as the key press below, so a claimed key is always acted on when it
        // arrives.
        if (actionFor(watched, *key) == EditorKeyAction::pass) return false;
        key->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const EditorKeyAction action = actionFor(watched, *key);
        // Keys that pass return false and reach their widget as usual.
        if (action == EditorKeyAction::pass) return false;
        key->accept();
        perform(action);
        return true;
    }
    default:
        return false;
    }
}

EditorKeyAction EditorKeys::actionFor(QObject* receiver, const QKeyEvent& event) const {
    // Key events reach the window's surface before its widgets; only the
    // widgets' delivery counts.
    if (!host_ || !receiver->isWidgetType()) return EditorKeyAction::pass;
    const QWidget* window = static_cast<QWidget*>(receiver)->window();
    if (window != host_->window()) return EditorKeyAction::pass;
    // Both the focus widget and the receiver are checked, so typing into an entry never triggers
    // an editing key.
    if (takesTypedText(window->focusWidget()) || takesTypedText(static_cast<QWidget*>(receiver)))
        return EditorKeyAction::pass;
    // canDeleteSelection is asked afresh on each key.
    return editorKeyAction(event.key(), event.modifiers(), isCapsLockOn(event),
                           editor::Predicates(model_).canDeleteSelection());
}

void EditorKeys::perform(EditorKeyAction action) {
    editor::Transport transport = editor::Transport(model_);
    switch (action) {
    case EditorKeyAction::pass:
        return;
    case EditorKeyAction::deleteSelection:
        commands_.deleteSelection();
        return;
    case EditorKeyAction::shuttleForward:
        // Shuttle takes a direction: 1 forward, −1 backward, 0 stops.
        transport.shuttle(1);
        return;
    case EditorKeyAction::shuttleBackward:
        transport.shuttle(-1);
        return;
    case EditorKeyAction::shuttleStop:
        transport.shuttle(0);
        return;
    case EditorKeyAction::stepBackward:
        transport.stepFrames(-1);
        return;
    case EditorKeyAction::stepForward:
        transport.stepFrames(1);
        return;
    case EditorKeyAction::nextBoundary:
        transport.seekToNextSceneBoundary();
        return;
    case EditorKeyAction::previousBoundary:
        transport.seekToPreviousSceneBoundary();
        return;
    case EditorKeyAction::start:
        transport.seekToStart();
        return;
    case EditorKeyAction::end:
        transport.seekToEnd();
        return;
    }
}

} // namespace norvo::ui
