/*
 * Paints a disc in the window colour with an accent ring. It repaints only when its scene input
 * changes and ignores the mouse.
 */
#include "ui/TimelineTransitionControl.h"

#include "ui/SystemColors.h"

#include <QPainter>

namespace norvo::ui {

TimelineTransitionControl::TimelineTransitionControl(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TimelineTransitionControl::setInputs(Inputs inputs) {
    // Equal inputs skip the repaint.
    if (inputs == inputs_) return;
    inputs_ = std::move(inputs);
    update();
}

void TimelineTransitionControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double ring = inputs_.scene.transition == TransitionKind::cut ? 1 : 2;
    // Insetting by half the ring keeps the stroke inside the widget; a 2-point ring insets 1 point
    // on each side.
    const QRectF disc = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    painter.setBrush(palette().color(QPalette::Window));
    painter.setPen(QPen(accentColor(palette()), ring));
    painter.drawEllipse(disc);
}

} // namespace norvo::ui
