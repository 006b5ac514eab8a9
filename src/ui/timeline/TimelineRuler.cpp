/*
 * Draws the ruler's ticks, time labels and beat markers into a kept pixmap that covers only a
 * stretch around the area being painted. A scrub surface above the ruler turns clicks and drags
 * into playhead scrubs. layOut records a Face of width, scale, duration and beat markers, and a
 * changed face, a resize, or a palette or font change marks the picture stale. paintEvent redraws
 * the picture only when it is stale, was drawn at another pixel ratio, or misses the area asked
 * for, then copies just that area from it.
 */
#include "ui/timeline/TimelineRuler.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/playback/Transport.h"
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

namespace {

// The kept picture reaches this far beyond the area a paint asks for on
// either side, at least.
constexpr int pictureMargin = 1024;
// Labels reach at most this far from their tick's line.
constexpr double labelReach = 120;

} // namespace

TimelineRuler::TimelineRuler(editor::AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), playhead_(new SmoothTimelinePlayhead(model, this)),
      scrubSurface_(new TimelineScrubSurface([this](double x) { scrub(x, false); },
                                             [this](double x) { scrub(x, true); }, {}, this)) {
    setObjectName(QStringLiteral("timelineRuler"));
    setToolTip(QStringLiteral("Click or drag to move the playhead"));
    // The kept picture covers it whole.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrubSurface_->setObjectName(QStringLiteral("timeline.ruler"));
    // Raising the surface puts it above its siblings, including the playhead created before it, so
    // presses reach it.
    scrubSurface_->raise();
}

double TimelineRuler::scrubTime(double x, double scale, double duration) {
    // For example, at scale 50 an x of 260 gives 5.2 s, which a 4 s project clamps to 4; a
    // negative duration clamps every time to 0.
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
    // The playhead receives the width and scale on every call, even when the face is unchanged and
    // no redraw follows.
    playhead_->setRuler(width, scale);
    if (face == face_) return;
    face_ = std::move(face);
    pictureStale_ = true;
    update();
}

void TimelineRuler::resizeEvent(QResizeEvent*) {
    // The surface always fills the ruler, and the stale flag makes the next paint redraw the
    // picture at the new size.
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
    const QRect area = event->rect();
    // The ratio check redraws the picture when the widget moves to a screen with another device
    // pixel ratio.
    if (pictureStale_ || picture_.devicePixelRatioF() != devicePixelRatioF() || !pictureSpan_.contains(area))
        drawFace(area);
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatioF();
    // The source rectangle is in the pixmap's device pixels, offset by the picture's left edge
    // because the pixmap starts at `pictureSpan_.x()`.
    const QRectF source((area.x() - pictureSpan_.x()) * ratio, area.y() * ratio, area.width() * ratio,
                        area.height() * ratio);
    painter.drawPixmap(QRectF(area), picture_, source);
}

// The picture covers the area asked for and a margin on either side as wide
// (at least `pictureMargin`), within the ruler: a ruler as long as a long
// project costs no more than the stretch in sight.
void TimelineRuler::drawFace(const QRect& area) {
    ++faceDrawCount_;
    pictureStale_ = false;
    // For example, a paint 200 points wide at x 5000 on a ruler 20000 wide draws a picture from
    // 3976 to 6224.
    const int margin = std::max(area.width(), pictureMargin);
    const int left = std::max(area.left() - margin, 0);
    // The picture is at least one point wide, so the pixmap is never empty even when the ruler's
    // width is 0.
    const int right = std::max(std::min(area.right() + 1 + margin, width()), left + 1);
    pictureSpan_ = QRect(left, 0, right - left, std::max(height(), 1));
    const qreal ratio = devicePixelRatioF();
    picture_ = QPixmap(QSize(static_cast<int>(std::ceil(pictureSpan_.width() * ratio)),
                             static_cast<int>(std::ceil(pictureSpan_.height() * ratio))));
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(palette().color(QPalette::Base));
    QPainter painter(&picture_);
    // The translation lets the drawing below use ruler coordinates while writing into the offset
    // pixmap.
    painter.translate(-left, 0);
    painter.fillRect(QRectF(left, 0, pictureSpan_.width(), height()),
                     withOpacity(secondaryColor(palette()), 0.06));
    // Ticks are drawn from `labelReach` beyond the picture on either side, so a label centred on a
    // tick just outside still shows the part of it that falls inside.
    drawTicks(painter, left - labelReach, right + labelReach);
    // Markers start `markerSize` earlier because each diamond extends rightwards from its left
    // edge.
    drawBeatMarkers(painter, left - markerSize, right);
}

// A line per tick at x = seconds × scale, the x of that time for the
// playhead, the clips and the markers too; under a major tick's line its
// label, centred on it.
void TimelineRuler::drawTicks(QPainter& painter, double from, double to) const {
    const QColor color = secondaryColor(palette());
    const QFont font = caption2Font(this->font());
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    for (const RulerTick& tick : RulerTicks::ticks(face_.duration)) {
        const double left = tick.seconds * face_.scale;
        // The loop stops at the first tick past the face or the drawn stretch, so no later tick is
        // visited.
        if (left > face_.width || left > to) break;
        if (left < from) continue;
        const QString label = tick.isMajor ? timeText(tick.seconds) : QString();
        const double lineHeight = tick.isMajor ? RulerTicks::majorTickHeight : RulerTicks::minorTickHeight;
        painter.fillRect(QRectF(left, 0, 1, lineHeight), color);
        if (!tick.isMajor) continue;
        // An empty label still gets a 1-point width.
        const double labelWidth = std::max(1.0, metrics.horizontalAdvance(label));
        painter.drawText(QRectF(RulerTicks::labelLeft(left, labelWidth, face_.width), lineHeight + 1,
                                labelWidth, metrics.height()),
                         Qt::AlignCenter, label);
    }
}

void TimelineRuler::drawBeatMarkers(QPainter& painter, double from, double to) const {
    if (face_.beatMarkers.empty()) return;
    const QSize size(static_cast<int>(markerSize), static_cast<int>(markerSize));
    const QPixmap diamond =
        Icons::pixmap(QStringLiteral("diamond.fill"), size, systemOrange(), devicePixelRatioF());
    for (const double marker : face_.beatMarkers) {
        // `left` is the diamond's left edge, `markerLead` points before the beat's x.
        const double left = marker * face_.scale - markerLead;
        // Non-finite positions are skipped, and out-of-range markers use continue rather than
        // break, so markers are not assumed to be in order.
        if (!std::isfinite(left) || left > face_.width || left < from || left > to) continue;
        painter.drawPixmap(QPointF(left, markerTop), diamond);
    }
}

} // namespace norvo::ui
