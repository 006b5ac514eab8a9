/*
 * Watches its window's mouse through a `WindowMouseMonitor` and turns press-and-drag gestures over
 * the selected scene into move or resize reports. `press` decides whether a gesture starts and
 * which kind it is; `report` measures each drag and the release from the stored press point and
 * calls the matching callback; `interrupt` drops a gesture without a report. A set `dragStart_`
 * marks a running gesture, so drags and releases outside one stay unconsumed.
 */
#include "ui/canvas/CanvasMoveMonitor.h"

#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/WindowMouseMonitor.h"

#include <cmath>

namespace norvo::ui {

CanvasMoveMonitor::CanvasMoveMonitor(Drag onDrag, Resize onResize, QWidget* parent)
    : QWidget(parent), onDrag_(std::move(onDrag)), onResize_(std::move(onResize)) {
    setObjectName(QStringLiteral("canvasMoveMonitor"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A handle the user drags.
    presentAccessibleRole<CanvasMoveMonitor, QAccessible::Grip>();
    setAccessibleName(QStringLiteral("Move or resize selected scene"));
    monitor_ =
        new WindowMouseMonitor(this, {.mouse = [this](const MouseReport& report) { return handle(report); },
                                      .interrupted = [this] { interrupt(); }});
}

void CanvasMoveMonitor::setCallbacks(Drag onDrag, Resize onResize) {
    onDrag_ = std::move(onDrag);
    onResize_ = std::move(onResize);
}

bool CanvasMoveMonitor::isInResizeZone(QPointF position) const {
    // This is the distance from the point `resizeZoneInset` in from the bottom-right corner. For
    // example, on a 200×100 monitor that point is (196, 96), and a press at (180, 80) lies about
    // 22.6 away, inside the radius of 32.
    const double dx = position.x() - (width() - resizeZoneInset);
    const double dy = position.y() - (height() - resizeZoneInset);
    return std::hypot(dx, dy) <= resizeZoneRadius;
}

bool CanvasMoveMonitor::handle(const MouseReport& mouse) {
    switch (mouse.kind) {
    case MouseReport::Kind::press:
        return press(mouse.position);
    case MouseReport::Kind::drag:
        if (!dragStart_) return false;
        report(mouse.position, false);
        return true;
    case MouseReport::Kind::release:
        if (!dragStart_) return false;
        report(mouse.position, true);
        return true;
    case MouseReport::Kind::hover:
        // The open hand of the last release stays while the pointer is over
        // the picture.
        if (cursor_.isShown() && !dragStart_ && !rect().contains(mouse.position.toPoint())) cursor_.clear();
        return false;
    }
    return false;
}

bool CanvasMoveMonitor::press(QPointF p) {
    const bool inZone = isInResizeZone(p);
    const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
    // `pressReaches` is asked only for a press in the zone or the bounds; a press it refuses
    // returns false and stays unconsumed.
    if ((!inZone && !inside) || !monitor_->pressReaches(p)) return false;
    dragStart_ = p;
    dragged_ = false;
    if (inZone) {
        resizeCorner_ = ResizeCorner::bottomRight;
        return true;
    }
    resizeCorner_.reset();
    cursor_.show(Qt::ClosedHandCursor);
    return true;
}

void CanvasMoveMonitor::report(QPointF p, bool ended) {
    const QPointF start = *dragStart_;
    const QSizeF translation(p.x() - start.x(), p.y() - start.y());
    const std::optional<ResizeCorner> corner = resizeCorner_;
    // A click must end the gesture, have no drag reported before it and end exactly on the press
    // point; a press that reported a drag and then came back is not a click.
    const bool click = ended && !dragged_ && translation.isNull();
    dragged_ = !ended;
    if (ended) {
        dragStart_.reset();
        resizeCorner_.reset();
        cursor_.show(Qt::OpenHandCursor);
    }
    if (click) return;
    // The callbacks may remove this monitor: nothing is touched after them.
    if (corner) {
        if (const Resize call = onResize_) call(*corner, translation, ended);
    } else if (const Drag call = onDrag_) {
        call(translation, ended);
    }
}

// Unlike a release, which leaves the open hand, this also clears the cursor.
void CanvasMoveMonitor::interrupt() {
    dragStart_.reset();
    dragged_ = false;
    resizeCorner_.reset();
    cursor_.clear();
}

} // namespace norvo::ui
