/*
 * An application-wide event filter that adjusts controls inside one inspector column. On Show it
 * settles the control's focus policy. On Wheel it passes events from unfocused controls in the
 * panel to the scroll viewport. On KeyPress it drops focus from a text entry after Escape or
 * Return. It is installed on the application in the constructor and removed in the destructor, and
 * it acts only on widgets inside the column.
 */
#include "ui/inspector/InspectorControlInput.h"

#include "ui/widgets/TypingTargets.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace norvo::ui {

InspectorControlInput::InspectorControlInput(QWidget* column, QAbstractScrollArea* panelArea)
    : QObject(column), column_(column), area_(panelArea) {
    qApp->installEventFilter(this);
}

InspectorControlInput::~InspectorControlInput() {
    qApp->removeEventFilter(this);
}

bool InspectorControlInput::takesWheel(const QWidget* widget) {
    return qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QTabBar*>(widget) != nullptr;
}

bool InspectorControlInput::endsTyping(const QWidget& entry, const QKeyEvent& key) {
    // Any modifier other than the keypad one leaves the key alone, so the keypad's Enter still
    // ends typing.
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    if (key.key() == Qt::Key_Escape) return true;
    const bool manyLines = qobject_cast<const QTextEdit*>(&entry) != nullptr ||
                           qobject_cast<const QPlainTextEdit*>(&entry) != nullptr;
    // In a multi-line editor Return makes a new line, so there only Escape ends typing.
    return !manyLines && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

void InspectorControlInput::settleFocusPolicy(QWidget& control) {
    const Qt::FocusPolicy policy = control.focusPolicy();
    if (takesTypedText(&control)) {
        // A click still gives a text entry the focus; the wheel does not.
        if (policy == Qt::WheelFocus) control.setFocusPolicy(Qt::StrongFocus);
        return;
    }
    // Other controls lose click focus: one that takes Tab keeps only that, and a click-only one
    // gets none. A click therefore leaves the wheel scrolling the panel.
    if (policy & Qt::TabFocus)
        control.setFocusPolicy(Qt::TabFocus);
    else if (policy & Qt::ClickFocus)
        control.setFocusPolicy(Qt::NoFocus);
}

bool InspectorControlInput::inColumn(const QWidget* widget) const {
    return column_ != nullptr && column_->isAncestorOf(widget);
}

// Inside the scrolled content; the area's own scroll bars are not part of it.
bool InspectorControlInput::inPanel(const QWidget* widget) const {
    const QWidget* content = area_ ? area_->viewport() : nullptr;
    return content != nullptr && content->isAncestorOf(widget);
}

bool InspectorControlInput::routeWheel(QWidget& control, QEvent& wheel) {
    // A focused control keeps the wheel, and so do controls outside the scrolled content.
    if (!takesWheel(&control) || !inPanel(&control) || control.hasFocus()) return false;
    // The panel scrolls as if the control were not there.
    QCoreApplication::sendEvent(area_->viewport(), &wheel);
    // Returning true means the control itself never receives this event.
    wheel.accept();
    return true;
}

bool InspectorControlInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Cheap checks on the event type come first, since the filter sees every event in the
    // application.
    if (type != QEvent::Show && type != QEvent::Wheel && type != QEvent::KeyPress) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!inColumn(widget)) return false;
    switch (type) {
    case QEvent::Show:
        settleFocusPolicy(*widget);
        return false;
    case QEvent::Wheel:
        return routeWheel(*widget, *event);
    default:
        if (takesTypedText(widget) && endsTyping(*widget, static_cast<const QKeyEvent&>(*event))) {
            QPointer<QWidget> entry(widget);
            // Focus is cleared on a later pass of the event loop, so the entry handles the key
            // first. The QPointer guards against the entry being deleted in the meantime.
            QMetaObject::invokeMethod(
                widget,
                [entry] {
                    if (entry && entry->hasFocus()) entry->clearFocus();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
}

} // namespace norvo::ui
