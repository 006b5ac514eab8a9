/*
 * Paints the drop outline over its parent. Qt does not resize a child widget with its parent, so
 * the widget filters the parent's events and copies the parent's rect on each resize; paintEvent
 * strokes a rounded rectangle just inside the inset outline.
 */
#include "ui/window/DropHighlight.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

DropHighlight::DropHighlight(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

bool DropHighlight::eventFilter(QObject* watched, QEvent* event) {
    // Returns false, so the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path: half a line in from the outline keeps
    // the whole stroke inside it.
    const double half = lineWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    // Example: a 1000 × 600 widget gives an outline from 8 to 992 by 8 to 592; the path sits 1.5
    // further in with radius 10.5, so the stroke's outer edge lies on the outline at radius 12.
    path.addRoundedRect(outline.adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);
    painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace norvo::ui
