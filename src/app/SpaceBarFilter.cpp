#include "app/SpaceBarFilter.h"

#include "editor/AppModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace norvo::app {
namespace {

// Widgets that take typed text, so a space is theirs.
bool takesText(const QWidget* widget) {
    if (widget == nullptr) return false;
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) return true;
    if (qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// X11 reports Caps Lock in the event's native modifier state (the lock mask).
bool capsLockOn(const QKeyEvent& event) {
    constexpr quint32 lockMask = 1u << 1;
    return (event.nativeModifiers() & lockMask) != 0;
}

} // namespace

SpaceBarFilter::SpaceBarFilter(editor::AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

bool SpaceBarFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // A key press the receiver leaves travels up to its parents, and each
    // step passes through here; a text input accepts its spaces on the way.
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Space && key.text() != QLatin1String(" ")) return false;
    if (takesText(target) || takesText(QApplication::focusWidget())) return false;
    const QObject* editorWindow = model_.editorWindow();
    if (editorWindow != nullptr && target->window() != editorWindow) return false;
    if (key.modifiers() != Qt::NoModifier || capsLockOn(key)) return false;

    model_.transport().togglePlayback();
    return true;
}

} // namespace norvo::app
