#include "ui/timeline/TimelineTrack.h"

#include "ui/timeline/TimelineGeometry.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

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

// The positions of a longest run of `values` that rises from first to last.
std::vector<std::size_t> longestOrderedRun(const std::vector<std::size_t>& values) {
    // The last position of the best run of each length so far, and each
    // position's predecessor in its run.
    std::vector<std::size_t> ends;
    std::vector<std::ptrdiff_t> previous(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto end = std::lower_bound(
            ends.begin(), ends.end(), values[i],
            [&](std::size_t position, std::size_t value) { return values[position] < value; });
        if (end != ends.begin()) previous[i] = static_cast<std::ptrdiff_t>(*(end - 1));
        if (end == ends.end())
            ends.push_back(i);
        else
            *end = i;
    }
    std::vector<std::size_t> run;
    for (std::ptrdiff_t i = ends.empty() ? -1 : static_cast<std::ptrdiff_t>(ends.back()); i >= 0;
         i = previous[i])
        run.push_back(static_cast<std::size_t>(i));
    return run;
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
    std::unordered_map<const QObject*, std::size_t> placeOf;
    for (std::size_t place = 0; place < wanted.size(); ++place)
        placeOf.emplace(wanted[place], place);
    // The wanted place of each layer, in the order they lie in now.
    std::vector<std::size_t> places;
    places.reserve(wanted.size());
    for (const QObject* child : children())
        if (const auto found = placeOf.find(child); found != placeOf.end()) places.push_back(found->second);
    std::vector<bool> stays(wanted.size(), false);
    for (const std::size_t kept : longestOrderedRun(places))
        stays[places[kept]] = true;
    // From the top down, each layer out of place goes right under the one
    // to lie above it: only the layers that move are drawn again.
    for (std::size_t place = wanted.size(); place-- > 0;) {
        if (stays[place]) continue;
        if (place + 1 < wanted.size())
            wanted[place]->stackUnder(wanted[place + 1]);
        else
            wanted[place]->raise();
    }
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
