#include "ui/canvas/BuildingPreviewCard.h"

#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace norvo::ui {

BuildingPreviewCard::BuildingPreviewCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas.building-preview"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Only a notice: a press on it reaches the picture below, so that the
    // selected scene can be dragged while a build runs.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);
    stack->addWidget(new ActivitySpinner(ActivitySpinner::Size::regular), 0, Qt::AlignHCenter);
    auto* label = new QLabel(QStringLiteral("Building preview\u2026"));
    label->setObjectName(QStringLiteral("canvas.building-preview.label"));
    label->setFont(calloutFont(font()));
    setSecondaryStyle(label);
    stack->addWidget(label, 0, Qt::AlignHCenter);
    adjustSize();
}

// The panel: the window colour, slightly translucent, over the picture.
void BuildingPreviewCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(panel, withOpacity(palette().color(QPalette::Window), 0.92));
}

} // namespace norvo::ui
