#include "ui/timeline/TimelineTrack.h"

#include "ui/timeline/TimelineGeometry.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <unordered_set>

namespace norvo::ui {

namespace {

constexpr double radius = TimelineGeometry::trackCornerRadius;
constexpr int promptInsetX = 10;
constexpr int promptInsetY = 8;
constexpr double backgroundOpacity = 0.08;

// The part of `shape` worth painting for an exposed area: the exposed span
// widened by `margin` on either side, so that the rounded ends of a long
// shape are drawn only where they show.
QRectF exposedPart(const QRectF& shape, const QRect& exposed, double margin) {
    const double left = std::max(shape.left(), exposed.left() - margin);
    const double right = std::min(shape.right(), exposed.right() + 1 + margin);
    if (right <= left) return {};
    return {left, shape.top(), right - left, shape.height()};
}

} // namespace

TimelineTrack::TimelineTrack(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
}

void TimelineTrack::setPrompt(const QString& prompt) {
    if (prompt.isEmpty()) {
        delete prompt_;
        prompt_ = nullptr;
        return;
    }
    if (!prompt_) {
        prompt_ = new QLabel(this);
        prompt_->setTextFormat(Qt::PlainText);
        prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
        stylePrompt();
    }
    prompt_->setText(prompt);
    prompt_->adjustSize();
    prompt_->move(promptInsetX, promptInsetY);
}

void TimelineTrack::setPromptShown(bool shown) {
    if (prompt_) prompt_->setVisible(shown);
}

void TimelineTrack::stylePrompt() {
    prompt_->setFont(captionFont(font()));
    QPalette colors = prompt_->palette();
    colors.setColor(QPalette::WindowText, tertiaryColor(palette()));
    prompt_->setPalette(colors);
    prompt_->adjustSize();
}

void TimelineTrack::setDropOutlined(bool outlined) {
    if (outlined && !outline_) {
        outline_ = new TrackDropOutline(this);
        outline_->setGeometry(rect());
        outline_->show();
    }
    if (outline_) outline_->setVisible(outlined);
    restack();
}

bool TimelineTrack::isDropOutlined() const {
    return outline_ && !outline_->isHidden();
}

void TimelineTrack::stack(const std::vector<QWidget*>& clips) {
    clips_.assign(clips.begin(), clips.end());
    restack();
}

void TimelineTrack::restack() {
    std::vector<QWidget*> wanted;
    if (prompt_) wanted.push_back(prompt_);
    for (const QPointer<QWidget>& clip : clips_)
        if (clip) wanted.push_back(clip);
    if (outline_) wanted.push_back(outline_);
    // The order these layers lie in now, from the bottom.
    const std::unordered_set<QObject*> layers(wanted.begin(), wanted.end());
    std::vector<QWidget*> current;
    current.reserve(wanted.size());
    for (QObject* child : children())
        if (layers.count(child) != 0) current.push_back(static_cast<QWidget*>(child));
    if (current == wanted) return;
    for (QWidget* layer : wanted)
        layer->raise();
}

void TimelineTrack::resizeEvent(QResizeEvent*) {
    if (outline_) outline_->setGeometry(rect());
}

void TimelineTrack::changeEvent(QEvent* event) {
    if (prompt_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        stylePrompt();
    QWidget::changeEvent(event);
}

void TimelineTrack::paintEvent(QPaintEvent* event) {
    const QRectF shown = exposedPart(rect(), event->rect(), radius + 1);
    if (shown.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(shown, radius, radius);
    painter.fillPath(background, withOpacity(secondaryColor(palette()), backgroundOpacity));
}

TrackDropOutline::TrackDropOutline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sceneTrackDropOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

// The straight edges are dashed from the rounded end on, whatever part is
// exposed, so the dashes stay in place as the track scrolls; each rounded end
// is drawn only when it shows.
void TrackDropOutline::paintEvent(QPaintEvent* event) {
    const double half = lineWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(half, half, -half, -half);
    const double corner = radius - half;
    if (outline.width() < 2 * corner || outline.height() < 2 * corner) return;
    const double period = dash + gap;
    const QRectF shown = exposedPart(outline, event->rect(), corner + period);
    if (shown.isEmpty()) return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(accentColor(palette()), lineWidth, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({dash / lineWidth, gap / lineWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    const double edgeStart = outline.left() + corner;
    const double edgeEnd = outline.right() - corner;
    const double from =
        std::max(edgeStart, edgeStart + std::floor((shown.left() - edgeStart) / period) * period);
    const double to = std::min(edgeEnd, shown.right());
    if (from < to) {
        painter.drawLine(QPointF(from, outline.top()), QPointF(to, outline.top()));
        painter.drawLine(QPointF(from, outline.bottom()), QPointF(to, outline.bottom()));
    }
    const double diameter = 2 * corner;
    if (shown.left() <= edgeStart) {
        QPainterPath end;
        end.moveTo(edgeStart, outline.top());
        end.arcTo(QRectF(outline.left(), outline.top(), diameter, diameter), 90, 90);
        end.lineTo(outline.left(), outline.bottom() - corner);
        end.arcTo(QRectF(outline.left(), outline.bottom() - diameter, diameter, diameter), 180, 90);
        painter.drawPath(end);
    }
    if (shown.right() >= edgeEnd) {
        QPainterPath end;
        end.moveTo(edgeEnd, outline.top());
        end.arcTo(QRectF(outline.right() - diameter, outline.top(), diameter, diameter), 90, -90);
        end.lineTo(outline.right(), outline.bottom() - corner);
        end.arcTo(QRectF(outline.right() - diameter, outline.bottom() - diameter, diameter, diameter), 0,
                  -90);
        painter.drawPath(end);
    }
}

} // namespace norvo::ui
