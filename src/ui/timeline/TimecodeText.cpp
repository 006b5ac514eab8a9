/*
 * Transport timecode label. `setTime` stores the playhead and duration and calls `refresh`, which
 * rebuilds the text and the accessible value. `refresh` asks for a wider size only when the new
 * text needs more room than the widget has. A font change recomputes the width from scratch, and a
 * locale change refreshes the value's formatting.
 */
#include "ui/timeline/TimecodeText.h"

#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/TimeText.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace norvo::ui {

namespace {
// Room asked for from the start: the text of a project under 100 minutes.
const QString widestUsualText = QStringLiteral("00:00 / 00:00");
} // namespace

TimecodeText::TimecodeText(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transport.timecode"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

QFont TimecodeText::textFont() const {
    return monospacedDigitsFont(calloutFont(this->font()));
}

int TimecodeText::textWidth() const {
    const QFontMetrics metrics(textFont());
    // The width is the larger of the usual widest text and the actual text, plus 1 point of slack,
    // so longer projects still fit.
    return std::max(metrics.horizontalAdvance(widestUsualText), metrics.horizontalAdvance(text_)) + 1;
}

QSize TimecodeText::sizeHint() const {
    return {width_, QFontMetrics(textFont()).height()};
}

void TimecodeText::setTime(double playhead, double duration) {
    playhead_ = playhead;
    duration_ = duration;
    refresh();
}

void TimecodeText::refresh() {
    const QString text = timeText(playhead_) + QStringLiteral(" / ") + timeText(duration_);
    const QString value = locale().toString(playhead_, 'f', 3);
    // The accessible value is set only when it changes, by comparing with the stored property.
    if (value != accessibilityValue()) {
        setProperty("accessibilityValue", value);
        setAccessibleDescription(value);
    }
    // An unchanged text needs no repaint, which is the case while the playhead moves within the
    // precision `timeText` shows.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    const int width = textWidth();
    // The width only grows here, so a shorter text never shrinks the widget and the layout around
    // it stays put.
    if (width > width_) {
        width_ = width;
        updateGeometry();
    }
    update();
}

void TimecodeText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // After a font change the width is measured afresh and may shrink, since the old width
        // came from other metrics.
        width_ = textWidth();
        updateGeometry();
        update();
    }
    if (event->type() == QEvent::LocaleChange) refresh();
    QWidget::changeEvent(event);
}

void TimecodeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(secondaryColor(palette()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace norvo::ui
