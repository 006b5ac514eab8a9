/*
 * Paints a placeholder: the whole rect is filled with the chosen palette role, then the title is
 * centred in the placeholder-text colour.
 */
#include "ui/inspector/RegionPlaceholder.h"

#include <QPainter>

namespace norvo::ui {

RegionPlaceholder::RegionPlaceholder(const QString& objectName, QString title, QPalette::ColorRole background,
                                     QWidget* parent)
    : QWidget(parent), title_(std::move(title)), background_(background) {
    setObjectName(objectName);
}

void RegionPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Colours come from the current palette at each paint, so a palette change shows at the next
    // repaint.
    painter.fillRect(rect(), palette().color(background_));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter, title_);
}

} // namespace norvo::ui
