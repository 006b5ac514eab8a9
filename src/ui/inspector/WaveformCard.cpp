/*
 * Places a WaveformView, with no margins, over a rounded rectangle painted in the palette's
 * window-text colour at fillOpacity. Because the colour is read from the palette at each paint,
 * the card's tint follows theme changes.
 */
#include "ui/inspector/WaveformCard.h"

#include "ui/widgets/SystemColors.h"
#include "ui/widgets/WaveformView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace norvo::ui {

WaveformCard::WaveformCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("waveformCard"));
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The view has no parent until the layout reparents it to the card.
    view_ = new WaveformView;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void WaveformCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette().color(QPalette::WindowText), fillOpacity));
    // The QRectF and the antialiasing hint keep the rounded corners smooth.
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace norvo::ui
