/*
 * Installs itself as an application-wide event filter and acts only on Wheel and Show events sent
 * to value controls inside the area's viewport. On Show, a WheelFocus policy is lowered to
 * StrongFocus. On Wheel, a control without focus has the event passed to the viewport and then
 * swallowed.
 */
#include "ui/inspector/WheelNeedsFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QWheelEvent>

namespace norvo::ui {

// Parented to the area, so it is destroyed with the area; the destructor removes the filter.
WheelNeedsFocus::WheelNeedsFocus(QAbstractScrollArea* area) : QObject(area), area_(area) {
    qApp->installEventFilter(this);
}

WheelNeedsFocus::~WheelNeedsFocus() {
    qApp->removeEventFilter(this);
}

bool WheelNeedsFocus::takesWheel(const QWidget* widget) {
    return qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QTabBar*>(widget) != nullptr;
}

// Inside the scrolled content; the area's own scroll bars are not part of it.
bool WheelNeedsFocus::inPanel(const QWidget* widget) const {
    // area_ is a QPointer that becomes null once the area is gone, after which every event passes
    // through.
    const QWidget* content = area_ ? area_->viewport() : nullptr;
    return content != nullptr && content->isAncestorOf(widget);
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !takesWheel(widget) || !inPanel(widget)) return false;
    if (type == QEvent::Show) {
        // Only WheelFocus is lowered; any other policy is kept. The check runs again each time the
        // control is shown.
        if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus()) return false;
    // The panel scrolls as if the control were not there.
    QCoreApplication::sendEvent(area_->viewport(), event);
    event->accept();
    // Returning true keeps the control from seeing the wheel at all.
    return true;
}

} // namespace norvo::ui
