/*
 * A strip widget that paints nothing but a faint wash of the palette's secondary colour.
 */
#include "ui/RulerSlot.h"

#include "ui/SystemColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace norvo::ui {

RulerSlot::RulerSlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rulerSlot"));
}

void RulerSlot::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Filling only the event's rect repaints just the damaged area.
    painter.fillRect(event->rect(), withOpacity(secondaryColor(palette()), 0.06));
}

} // namespace norvo::ui
