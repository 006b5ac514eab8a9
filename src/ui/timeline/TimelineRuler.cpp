#include "ui/timeline/TimelineRuler.h"

#include "core/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/Transport.h"
#include "ui/timeline/RulerTicks.h"
#include "ui/timeline/SmoothTimelinePlayhead.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/TimeText.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

TimelineRuler::TimelineRuler(editor::AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), playhead_(new SmoothTimelinePlayhead(model, this)),
      scrubSurface_(new TimelineScrubSurface([this](double x) { scrub(x, false); },
                                             [this](double x) { scrub(x, true); }, {}, this)) {
    setObjectName(QStringLiteral("timelineRuler"));
    setToolTip(QStringLiteral("Click or drag to move the playhead"));
    // The kept picture covers it whole.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrubSurface_->setObjectName(QStringLiteral("timeline.ruler"));
    scrubSurface_->raise();
}

double TimelineRuler::scrubTime(double x, double scale, double duration) {
    if (!(scale > 0)) return 0;
    const double time = x / scale;
    if (std::isnan(time) || time < 0) return 0;
    return std::min(time, std::max(duration, 0.0));
}

void TimelineRuler::scrub(double x, bool ends) {
    const double scale = model_.playback().timelineScale();
    const double time = scrubTime(x, scale, Timeline::duration(model_.document().project()));
    const std::optional<double> tolerance =
        scale > 0 ? std::optional<double>(snapDistance / scale) : std::nullopt;
    if (ends)
        editor::Transport(model_).endTimelineScrub(time, tolerance);
    else
        editor::Transport(model_).scrubTimeline(time, tolerance);
}

void TimelineRuler::layOut(double width, double scale) {
    const FramblyProject& project = model_.document().project();
    Face face{width, scale, Timeline::duration(project), project.beatMarkers};
    playhead_->setRuler(width, scale);
    if (face == face_) return;
    face_ = std::move(face);
    pictureStale_ = true;
    update();
}

void TimelineRuler::resizeEvent(QResizeEvent*) {
    scrubSurface_->setGeometry(rect());
    pictureStale_ = true;
}

void TimelineRuler::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        pictureStale_ = true;
        update();
    }
    QWidget::changeEvent(event);
}

void TimelineRuler::paintEvent(QPaintEvent* event) {
    if (pictureStale_ || picture_.devicePixelRatioF() != devicePixelRatioF()) drawFace();
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal ratio = picture_.devicePixelRatioF();
    const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
    painter.drawPixmap(QRectF(area), picture_, source);
}

void TimelineRuler::drawFace() {
    ++faceDrawCount_;
    pictureStale_ = false;
    const qreal ratio = devicePixelRatioF();
    picture_ = QPixmap(QSize(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                             std::max(1, static_cast<int>(std::ceil(height() * ratio)))));
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(palette().color(QPalette::Base));
    QPainter painter(&picture_);
    painter.fillRect(QRectF(0, 0, width(), height()), withOpacity(secondaryColor(palette()), 0.06));
    drawTicks(painter);
    drawBeatMarkers(painter);
}

// A line per tick at x = seconds × scale, the x of that time for the
// playhead, the clips and the markers too; under a major tick's line its
// label, centred on it.
void TimelineRuler::drawTicks(QPainter& painter) const {
    const QColor color = secondaryColor(palette());
    const QFont font = caption2Font(this->font());
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    for (const RulerTick& tick : RulerTicks::ticks(face_.duration)) {
        const double left = tick.seconds * face_.scale;
        if (left > face_.width) break;
        const QString label = tick.isMajor ? timeText(tick.seconds) : QString();
        const double lineHeight = tick.isMajor ? RulerTicks::majorTickHeight : RulerTicks::minorTickHeight;
        painter.fillRect(QRectF(left, 0, 1, lineHeight), color);
        if (!tick.isMajor) continue;
        const double labelWidth = std::max(1.0, metrics.horizontalAdvance(label));
        painter.drawText(QRectF(RulerTicks::labelLeft(left, labelWidth, face_.width), lineHeight + 1,
                                labelWidth, metrics.height()),
                         Qt::AlignCenter, label);
    }
}

void TimelineRuler::drawBeatMarkers(QPainter& painter) const {
    if (face_.beatMarkers.empty()) return;
    const QSize size(static_cast<int>(markerSize), static_cast<int>(markerSize));
    const QPixmap diamond =
        Icons::pixmap(QStringLiteral("diamond.fill"), size, systemOrange(), devicePixelRatioF());
    for (const double marker : face_.beatMarkers) {
        const double left = marker * face_.scale - markerLead;
        if (!std::isfinite(left) || left > face_.width) continue;
        painter.drawPixmap(QPointF(left, markerTop), diamond);
    }
}

} // namespace norvo::ui
