/*
 * Turns a left-button press and move on one part of the crop editor into translation reports,
 * measured in global coordinates from the press. A press only arms the surface. `mouseMoveEvent`
 * starts the drag once the pointer passes the threshold and reports every move after that. `end`
 * closes the gesture on release or when the surface hides.
 */
#include "ui/canvas/CropDragSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace norvo::ui {

CropDragSurface::CropDragSurface(Look look, Changed onChange, Ended onEnd, QWidget* parent)
    : QWidget(parent), look_(look), onChange_(std::move(onChange)), onEnd_(std::move(onEnd)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(look == Look::clear ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void CropDragSurface::paintEvent(QPaintEvent*) {
    if (look_ != Look::handle) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const double radius = discDiameter / 2;
    // A soft dark rim of about two points, so the disc shows on white.
    for (int ring = 2; ring >= 1; --ring) {
        // Two rings are drawn, the outer one fainter: alpha 21 at two points out and 42 at one
        // point out, each drawn under the next.
        painter.setBrush(QColor(0, 0, 0, 42 / ring));
        painter.drawEllipse(centre, radius + ring, radius + ring);
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
}

void CropDragSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedAt_ = event->globalPosition();
    dragging_ = false;
    event->accept();
}

void CropDragSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) return;
    const QPointF moved = event->globalPosition() - *pressedAt_;
    // Once the drag has started, small moves still report: for example, coming back to 4 points
    // right of the press reports (4, 0).
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < threshold) return;
    dragging_ = true;
    if (onChange_) onChange_(QSizeF(moved.x(), moved.y()));
}

void CropDragSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    end();
}

void CropDragSurface::hideEvent(QHideEvent*) {
    // Hiding mid-press ends the gesture, so the next press starts fresh instead of measuring from
    // an old press point.
    if (pressedAt_) end();
}

void CropDragSurface::end() {
    const bool wasDragging = std::exchange(dragging_, false);
    pressedAt_.reset();
    if (wasDragging && onEnd_) onEnd_();
}

} // namespace norvo::ui
