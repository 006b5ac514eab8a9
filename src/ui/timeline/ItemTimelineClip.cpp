/*
 * Builds the two trim grips of a clip and the drawing helpers the item clips share. EdgeGrips
 * creates a leading and a trailing handle, both measured in the timeline's content. Their three
 * callbacks are funnelled into one report carrying the edge, the travel and whether the drag
 * ended. place must set each grip's geometry before paintBars, since the bars are drawn from that
 * geometry. The ItemClipDrawing functions paint the body, grip bars, a single text line and a
 * sound clip's waveform with its shadowed label. They also place children on whole-point
 * rectangles.
 */
#include "ui/timeline/ItemTimelineClip.h"

#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace norvo::ui {

EdgeGrips::EdgeGrips(QWidget* clip, const Report& report) {
    for (const bool leading : {true, false}) {
        // Each handle is a child of the clip, so Qt deletes it along with the clip.
        auto* grip = new ClipTrimHandle(clip, ClipDrag::Space::timeline);
        // Only changed passes false. Both a normal release and a cut-short drag pass true with the
        // last travel, so the receiver ends the drag at that travel either way.
        grip->setCallbacks({.changed = [report, leading](double dx) { report(leading, dx, false); },
                            .ended = [report, leading](double dx) { report(leading, dx, true); },
                            .cancelled = [report, leading](double dx) { report(leading, dx, true); }});
        (leading ? leading_ : trailing_) = grip;
    }
}

void EdgeGrips::setHelp(const QString& leading, const QString& trailing, bool named) {
    leading_->setToolTip(leading);
    trailing_->setToolTip(trailing);
    // Tooltips are always set, but accessible names only when the caller asks for them.
    if (!named) return;
    leading_->setAccessibleName(leading);
    trailing_->setAccessibleName(trailing);
}

void EdgeGrips::place(const std::function<QRectF(bool leading)>& area) {
    for (const bool leading : {true, false})
        ItemClipDrawing::place(at(leading), area(leading));
}

void EdgeGrips::paintBars(QPainter& painter, QSizeF size, double opacity) const {
    for (const bool leading : {true, false})
        ItemClipDrawing::paintGripBar(painter, at(leading)->geometry(), size, opacity);
}

namespace ItemClipDrawing {

void paintBody(QPainter& painter, const QRectF& clip, const QColor& color) {
    QPainterPath body;
    body.addRoundedRect(clip, ItemClipRules::cornerRadius, ItemClipRules::cornerRadius);
    painter.fillPath(body, color);
}

void paintGripBar(QPainter& painter, const QRectF& area, QSizeF size, double opacity) {
    // Nothing is drawn at zero or negative opacity. The save and restore keep the pen and brush
    // from leaking into later painting.
    if (opacity <= 0) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::white, opacity));
    painter.drawRoundedRect(ItemClipRules::centredBar(area, size), ItemClipRules::gripCornerRadius,
                            ItemClipRules::gripCornerRadius);
    painter.restore();
}

void paintLine(QPainter& painter, const QRectF& area, const QString& text, const QFont& font) {
    // The negated test also skips a NaN width.
    if (!(area.width() >= 1) || text.isEmpty()) return;
    QString line = text;
    // Both newline and the Unicode line separator become spaces, so a multi-line text reads as one
    // line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char(' '));
    const QString shown =
        QFontMetrics(font).elidedText(line, Qt::ElideRight, static_cast<int>(std::floor(area.width())));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void paintSound(QPainter& painter, const QRectF& clip, const QRectF& exposed, const Waveform& waveform,
                const QRectF& waveformArea, const QString& label, const QFont& font, ShadowedLabel& shadowed,
                qreal devicePixelRatio) {
    // The waveform is limited to the exposed part of the clip. It is drawn even when the label
    // below is skipped.
    WaveformDrawing::paint(painter, waveformArea, waveform, Qt::white, exposed & clip);
    QFont labelFont = captionFont(font);
    labelFont.setWeight(QFont::Medium);
    const double left = clip.left() + ItemClipRules::soundLabelInset;
    // The label leaves 10 points at each end: a 100-point clip allows 80 points of label, and
    // under 1 point there is no label at all.
    const double available = clip.width() - 2 * ItemClipRules::soundLabelInset;
    if (!(available >= 1) || label.isEmpty()) return;
    const QString shown =
        QFontMetrics(labelFont).elidedText(label, Qt::ElideRight, static_cast<int>(std::floor(available)));
    // Vertical centring: in a 30-point clip with a 16-point line height, the label's top sits 7
    // points down.
    const double top = clip.top() + (clip.height() - QFontMetricsF(labelFont).height()) / 2;
    shadowed.paint(painter, left, top, shown, labelFont, devicePixelRatio);
}

void place(QWidget* child, const QRectF& area) {
    child->setGeometry(TimelineGeometry::widgetRect(area.x(), area.y(), area.width(), area.height()));
}

} // namespace ItemClipDrawing
} // namespace norvo::ui
