/*
 * Turns a file's true peak and a gain into a reading, then paints it as a bar and a short text.
 * AudioPeakReading::of clamps both inputs at 0 and multiplies them, and level, barFraction, text
 * and accessibleName all derive from that one product. AudioPeakMeter stores the reading in
 * setInputs, updates its accessible name and repaints. paintEvent puts the bar on the left and
 * right-aligns the text in the last readingWidth points.
 */
#include "ui/inspector/AudioPeakMeter.h"

#include "ui/widgets/PercentText.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace {

QString percentText(double share, const QLocale& locale) {
    // The clamp caps what is written at 1.2, so a peak of 1.5 is written the same as 1.2 would be.
    return wholePercent(std::clamp(share, 0.0, AudioPeakReading::highestShown), locale);
}

} // namespace

AudioPeakReading AudioPeakReading::of(double truePeak, double gain) {
    // Negative and NaN inputs fail the > 0 test and count as 0. For example, a peak of 0.9 at gain
    // 1.5 gives 1.35.
    const double loudest = truePeak > 0 ? truePeak : 0;
    const double applied = gain > 0 ? gain : 0;
    const double peak = loudest * applied;
    // Only an infinite peak at gain 0 can make this undefined.
    return {std::isnan(peak) ? 0 : peak};
}

AudioPeakReading::Level AudioPeakReading::level() const {
    // Clipping is checked first because a clipping peak is also above loudPeak. A peak of 1.0 is
    // clipping, 0.9 is loud, and exactly 0.8 is still safe.
    if (isClipping()) return Level::clipping;
    return peak > loudPeak ? Level::loud : Level::safe;
}

double AudioPeakReading::shown() const {
    // The value is only capped from above, because `of` never produces a negative peak.
    return std::min(peak, highestShown);
}

double AudioPeakReading::barFraction() const {
    // A peak over full scale fills the whole bar: 1.35 fills it, and 0.5 fills half.
    return std::clamp(peak, 0.0, 1.0);
}

QString AudioPeakReading::text(const QLocale& locale) const {
    if (isClipping()) return QStringLiteral("Clipping");
    return QStringLiteral("Peak ") + percentText(shown(), locale);
}

QString AudioPeakReading::accessibleName(const QLocale& locale) const {
    if (isClipping()) return QStringLiteral("Audio may clip");
    return QStringLiteral("Audio peak ") + percentText(shown(), locale);
}

AudioPeakMeter::AudioPeakMeter(QWidget* parent) : QWidget(parent) {
    setFont(caption2Font(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(reading_.accessibleName(locale()));
}

void AudioPeakMeter::setInputs(double truePeak, double gain) {
    reading_ = AudioPeakReading::of(truePeak, gain);
    setAccessibleName(reading_.accessibleName(locale()));
    update();
}

QRectF AudioPeakMeter::barRect() const {
    // The bar gets the width left after the gap and the reading. A widget narrower than 78 points
    // gets a zero-width bar rather than a negative one.
    const double width = std::max(0, this->width() - spacing - readingWidth);
    return {0, (height() - barHeight) / 2.0, width, static_cast<double>(barHeight)};
}

QSize AudioPeakMeter::sizeHint() const {
    // The height fits the taller of the bar and one line of text.
    return {200, std::max(barHeight, fontMetrics().height())};
}

QSize AudioPeakMeter::minimumSizeHint() const {
    // The minimum width leaves room only for the gap and the reading, with no bar.
    return {spacing + readingWidth, std::max(barHeight, fontMetrics().height())};
}

void AudioPeakMeter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) setAccessibleName(reading_.accessibleName(locale()));
    QWidget::changeEvent(event);
}

void AudioPeakMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    // A radius of half the bar's height makes the track's ends fully round.
    const double radius = bar.height() / 2;

    QPainterPath track;
    track.addRoundedRect(bar, radius, radius);
    painter.fillPath(track, withOpacity(secondaryColor(palette()), 0.18));

    const double filled = bar.width() * reading_.barFraction();
    // A zero reading draws only the track.
    if (filled > 0) {
        QPainterPath level;
        level.addRoundedRect(QRectF(bar.topLeft(), QSizeF(filled, bar.height())),
                             std::min(radius, filled / 2), radius);
        const QColor colors[] = {systemGreen(), systemOrange(), systemRed()};
        // The colours are indexed by the enum's order: safe is green, loud is orange, clipping is
        // red. Reordering Level would change which colour each level gets.
        painter.fillPath(level, colors[static_cast<int>(reading_.level())]);
    }

    const QRectF readingArea(width() - readingWidth, 0, readingWidth, height());
    // The text turns red only when clipping. A loud peak colours just the bar.
    painter.setPen(reading_.isClipping() ? systemRed() : secondaryColor(palette()));
    painter.drawText(readingArea, Qt::AlignRight | Qt::AlignVCenter, reading_.text(locale()));
}

} // namespace norvo::ui
