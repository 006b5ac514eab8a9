/*
 * Classifies widgets and key events for keyboard handling. takesTypedText checks known editing
 * widget types, then falls back to the input-method attribute. isCapsLockOn reads the lock bit of
 * the event's native modifiers.
 */
#include "ui/widgets/TypingTargets.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace norvo::ui {

bool takesTypedText(const QWidget* widget) {
    if (widget == nullptr) return false;
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) return true;
    if (qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    // Read-only text views, and combo boxes that are not editable, return false here without
    // reaching the input-method check.
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

bool isCapsLockOn(const QKeyEvent& event) {
    constexpr quint32 lockBit = 1u << 1;
    return (event.nativeModifiers() & lockBit) != 0;
}

} // namespace norvo::ui
