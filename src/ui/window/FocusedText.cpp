/*
 * Carries out Edit menu edits on the text input with the focus. editFocusedText checks the focus
 * widget with takesTypedText and dispatches on its concrete type to the edit template, which calls
 * the widget's own cut, copy, paste and selectAll and a per-type removeText.
 */
#include "ui/window/FocusedText.h"

#include "ui/widgets/TypingTargets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace norvo::ui {

namespace {

// Delete: the selection, else the character after the cursor.
void removeText(QLineEdit& line) {
    // QLineEdit::del removes the selection, else the character to the right of the cursor.
    line.del();
}

template <class View> void removeText(View& view) {
    QTextCursor cursor = view.textCursor();
    // With no selection, the anchor stays and the cursor extends one character, so the removal
    // below deletes it; at the end of the text the move fails and nothing is removed.
    if (!cursor.hasSelection()) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The cursor is a copy, so it is set back on the view.
    view.setTextCursor(cursor);
}

template <class View> void edit(View& view, TextEdit what) {
    switch (what) {
    case TextEdit::cut:
        view.cut();
        break;
    case TextEdit::copy:
        view.copy();
        break;
    case TextEdit::paste:
        view.paste();
        break;
    case TextEdit::remove:
        removeText(view);
        break;
    case TextEdit::selectAll:
        view.selectAll();
        break;
    }
}

} // namespace

bool textInputHasFocus() {
    return takesTypedText(QApplication::focusWidget());
}

bool editFocusedText(TextEdit what) {
    QWidget* focus = QApplication::focusWidget();
    if (!takesTypedText(focus)) return false;
    // Each branch calls the template with the concrete type, which picks the matching removeText.
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        edit(*text, what);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        edit(*plain, what);
    } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        edit(*line, what);
    } else if (auto* inner = focus->findChild<QLineEdit*>()) {
        // Spin boxes and editable combo boxes type into a line edit of their own.
        edit(*inner, what);
    }
    return true;
}

} // namespace norvo::ui
