/*
 * Runs the grip's drag as a small state machine. A left press records pressedAt_. A move past
 * minimumDistance sets dragging_ and reports changed. A release reports ended only if a drag had
 * started. Hiding the grip or deactivating its window cancels through cancel, which reports only a
 * drag that had started.
 */
#include "ui/ClipTrimHandle.h"

#include <QMouseEvent>

#include <cmath>

namespace norvo::ui {

ClipTrimHandle::ClipTrimHandle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

// Travel is measured on the screen: the handle moves with the edge it drags.
void ClipTrimHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press while a drag is still live, for example after a missed release, first cancels the
    // old drag so it is reported.
    if (dragging_) cancel();
    pressedAt_ = event->globalPosition();
    event->accept();
}

void ClipTrimHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF travel = event->globalPosition() - *pressedAt_;
    // The threshold uses straight-line distance but only x is reported. For example, a travel of
    // (0.6, 0.8) is 1.0 long and starts the drag.
    if (!dragging_ && std::hypot(travel.x(), travel.y()) < minimumDistance) return;
    dragging_ = true;
    if (const auto call = callbacks_.changed) call(travel.x());
}

void ClipTrimHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // dx is read before pressedAt_ is reset below.
    const double dx = event->globalPosition().x() - pressedAt_->x();
    const bool wasDragging = dragging_;
    pressedAt_.reset();
    dragging_ = false;
    // A press and release that never passed the threshold reports nothing.
    if (!wasDragging) return;
    if (const auto call = callbacks_.ended) call(dx);
}

void ClipTrimHandle::hideEvent(QHideEvent* event) {
    cancel();
    QWidget::hideEvent(event);
}

bool ClipTrimHandle::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) cancel();
    return QWidget::event(event);
}

void ClipTrimHandle::cancel() {
    pressedAt_.reset();
    // A bare press is forgotten silently; only a started drag reports cancelled.
    if (!dragging_) return;
    dragging_ = false;
    if (const auto call = callbacks_.cancelled) call();
}

} // namespace norvo::ui
