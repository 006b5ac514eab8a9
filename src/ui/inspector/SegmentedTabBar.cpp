/*
 * Draws a QTabBar as a rounded track split into segments: the current tab sits on a raised plate
 * in the base colour, hairline dividers separate neighbours that are not chosen, and a focus ring
 * marks the current tab. The size hints give each segment its title width plus padding, with one
 * height taken from the font. The minimum hints let each segment shrink to an ellipsis. With
 * expanding on, QTabBar stretches the segments across the width, and paintEvent draws them into
 * the tabRect geometry it lays out from these hints.
 */
#include "ui/inspector/SegmentedTabBar.h"

#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

namespace {

// The raised plate uses this radius minus 1 and the focus ring uses it minus 2, so they nest
// inside the track at insets of 1.5 and 2 px.
constexpr double trackCornerRadius = 6;
constexpr int textPadding = 3;
// Segment titles are a little smaller than body text, as on compact controls.
constexpr double titleScale = 0.92;
constexpr int verticalPadding = 5;

} // namespace

SegmentedTabBar::SegmentedTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(true);
    setDrawBase(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The scaled font is set once here, and every metric below reads it, so a later setFont by a
    // caller changes the segment sizes.
    setFont(scaledFont(font(), titleScale));
}

int SegmentedTabBar::segmentHeight() const {
    // For example, a font height of 16 px gives segments 26 px tall.
    return fontMetrics().height() + 2 * verticalPadding;
}

QSize SegmentedTabBar::tabSizeHint(int index) const {
    return {fontMetrics().horizontalAdvance(tabText(index)) + 2 * textPadding, segmentHeight()};
}

// The index is ignored, so every tab has the same minimum: the width of an ellipsis plus padding
// on both sides.
QSize SegmentedTabBar::minimumTabSizeHint(int) const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * textPadding, segmentHeight()};
}

QSize SegmentedTabBar::sizeHint() const {
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += tabSizeHint(i).width();
    return {width, segmentHeight()};
}

QSize SegmentedTabBar::minimumSizeHint() const {
    // Index 0 stands for every tab. With 4 tabs and a 10 px ellipsis this gives 4 × (10 + 6) = 64
    // px.
    return {count() * minimumTabSizeHint(0).width(), segmentHeight()};
}

void SegmentedTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    // The half-pixel inset puts the 1 px outline on pixel centres, so the stroke is crisp and
    // stays inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.color(QPalette::Mid), 1));
    painter.setBrush(colors.color(QPalette::Window).darker(106));
    painter.drawRoundedRect(track, trackCornerRadius, trackCornerRadius);

    for (int i = 0; i < count(); ++i) {
        const QRect segment = tabRect(i);
        const bool chosen = i == currentIndex();
        if (chosen) {
            painter.setPen(QPen(colors.color(QPalette::Mid), 1));
            painter.setBrush(colors.color(QPalette::Base));
            painter.drawRoundedRect(QRectF(segment).adjusted(1.5, 1.5, -1.5, -1.5), trackCornerRadius - 1,
                                    trackCornerRadius - 1);
        } else if (i + 1 < count() && i + 1 != currentIndex()) {
            painter.setPen(QPen(withOpacity(colors.color(QPalette::Mid), 0.8), 1));
            // right() is the last pixel column of the segment, so adding 0.5 centres the line on
            // it. The line stops 6 px short of the top and the bottom.
            const double x = segment.right() + 0.5;
            painter.drawLine(QPointF(x, segment.top() + 6), QPointF(x, segment.bottom() - 6));
        }
        if (hasFocus() && chosen) {
            painter.setPen(QPen(accentColor(colors), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(segment).adjusted(2, 2, -2, -2), trackCornerRadius - 2,
                                    trackCornerRadius - 2);
        }
        // The text padding matches the padding in the size hints, so a title elides just when its
        // segment is narrower than the title's hint.
        const QRect textArea = segment.adjusted(textPadding, 0, -textPadding, 0);
        painter.setPen(
            colors.color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(textArea, Qt::AlignCenter,
                         fontMetrics().elidedText(tabText(i), Qt::ElideRight, textArea.width()));
    }
}

} // namespace norvo::ui
