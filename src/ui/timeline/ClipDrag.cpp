/*
 * Filters its area's mouse events and runs a small state machine. press records the start point in
 * the chosen space and starts the interruption watch. move turns travel beyond the minimum
 * distance into a drag and reports the x travel. release reports either a click or the end of the
 * drag, and cutShort ends a drag early. A set pressedAt_ means a gesture is in progress; dragging_
 * means the threshold was passed.
 */
#include "ui/timeline/ClipDrag.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace norvo::ui {

// The search starts at the widget itself, so a widget that is itself the timeline content measures
// in its own space.
QWidget* timelineSpaceOf(QWidget* widget) {
    for (QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (ancestor->objectName() == QLatin1String(timelineSpaceName)) return ancestor;
    return widget != nullptr ? widget->window() : nullptr;
}

ClipDrag::ClipDrag(QWidget* area, double minimumDistance, Space space, Callbacks callbacks)
    : QObject(area), area_(area), minimumDistance_(minimumDistance), space_(space),
      callbacks_(std::move(callbacks)), watch_(area, [this] { cutShort(); }) {
    area->installEventFilter(this);
}

bool ClipDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != area_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double click counts as a fresh press, so a quick second click starts its own gesture.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        press(mouse->globalPosition());
        mouse->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves with no recorded press, or without the left button held, pass through to the
        // widget.
        if (!pressedAt_ || !mouse->buttons().testFlag(Qt::LeftButton)) return false;
        move(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !pressedAt_) return false;
        release(mouse->globalPosition());
        return true;
    }
    default:
        return false;
    }
}

std::optional<QPointF> ClipDrag::measured(QPointF global) const {
    if (space_ == Space::screen) return global;
    // In timeline space the QPointer becomes null if the measuring widget is destroyed, and then
    // there is no position to give.
    if (!measuredIn_) return std::nullopt;
    return measuredIn_->mapFromGlobal(global);
}

void ClipDrag::press(QPointF global) {
    // A press while a gesture is still held first ends the old one, which reports cutShort if it
    // was dragging.
    if (pressedAt_) cutShort();
    // The measuring widget is chosen once at press and used for the whole gesture.
    measuredIn_ = space_ == Space::timeline ? timelineSpaceOf(area_) : nullptr;
    pressedAt_ = measured(global);
    if (!pressedAt_) return;
    dragging_ = false;
    lastDx_ = 0;
    watch_.start();
}

void ClipDrag::move(QPointF global) {
    const std::optional<QPointF> at = measured(global);
    if (!at) {
        cutShort();
        return;
    }
    const QPointF travel = *at - *pressedAt_;
    // Example: with a minimum distance of 1, a travel of (0.6, 0.6) has length of about 0.85 and
    // is not reported, while (3, 4) has length 5 and starts the drag. After that, every move is
    // reported, even one back inside the threshold.
    if (!dragging_ && std::hypot(travel.x(), travel.y()) < minimumDistance_) return;
    dragging_ = true;
    lastDx_ = travel.x();
    if (const auto call = callbacks_.changed) call(lastDx_);
}

void ClipDrag::release(QPointF global) {
    const std::optional<QPointF> at = measured(global);
    const bool wasDragging = dragging_;
    // If the measuring space is gone, the release reuses the last travel that was reported.
    const double dx = at ? at->x() - pressedAt_->x() : lastDx_;
    pressedAt_.reset();
    dragging_ = false;
    watch_.stop();
    if (!wasDragging) {
        if (const auto call = callbacks_.clicked) call();
        return;
    }
    lastDx_ = dx;
    if (const auto call = callbacks_.ended) call(dx);
}

void ClipDrag::cutShort() {
    const bool wasDragging = dragging_;
    pressedAt_.reset();
    dragging_ = false;
    watch_.stop();
    // A press that never became a drag ends with no report at all, not even a click.
    if (!wasDragging) return;
    if (const auto call = callbacks_.cutShort) call(lastDx_);
}

} // namespace norvo::ui
