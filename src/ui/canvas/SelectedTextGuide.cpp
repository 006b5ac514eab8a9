/*
 * Shows the selected text block's outline and turns drags on it into move reports. setText
 * measures the block's resting box in canvas pixels. place scales that box to the view, masks the
 * widget to the turned box, and lets the widget take presses only while a block is set. A press
 * inside the turned shape starts a gesture. Moves past the minimum distance, and the release, go
 * through step, which fixes the drag's origin on its first call and reports the new top-left
 * through the handler. cutDragShort, also run by the gesture watch, commits the last seen position
 * later.
 */
#include "ui/canvas/SelectedTextGuide.h"

#include "engine/text/TextRenderer.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/SystemColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QTransform>

#include <cmath>

namespace norvo::ui {

namespace {

// Turns by `degrees` (clockwise on screen) about the centre of `rect`.
QTransform turnAbout(const QRectF& rect, double degrees) {
    const QPointF centre = rect.center();
    // Qt applies the last-added translation to a point first, so the centre moves to the origin,
    // turns, and moves back.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    return turn;
}

} // namespace

SelectedTextGuide::SelectedTextGuide(QWidget* parent)
    : QWidget(parent), watch_(this, [this] { cutDragShort(); }) {
    setObjectName(QStringLiteral("canvas.selected-text"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Drag to position this text"));
}

SelectedTextGuide::~SelectedTextGuide() = default;

void SelectedTextGuide::setText(const TextOverlay& text, CanvasPreset canvas) {
    // The old block's drag ends while text_ still holds it, so that commit carries the old block's
    // id.
    if (text_ && text_->id != text.id) cutDragShort();
    if (text_ == text && canvas_ == canvas) return;
    text_ = text;
    canvas_ = canvas;
    // The box as the renderer places a block at rest, with the height it
    // measures (never taller than the canvas).
    const QSizeF size = canvasPixelSize(canvas);
    const double boxWidth = engine::TextRenderer::boxWidth(text, size);
    const engine::TextRenderLayout layout = engine::TextRenderer::layout(
        text, size, text.start, false, engine::TextRenderer::measuredBoxHeight(text, boxWidth));
    box_ = QRectF(layout.x, layout.y, layout.width, layout.height);
    place();
}

QRectF SelectedTextGuide::outlineRect() const {
    if (!text_) return {};
    const QRectF r = canvasRect(size(), canvas_);
    // One scale serves both axes and comes from the width: a 1080-pixel-wide canvas shown 360
    // points wide gives k = 1/3, so a box at x 540 lands 180 points in.
    const double k = r.width() / canvasPixelSize(canvas_).width();
    return {r.left() + box_.x() * k, r.top() + box_.y() * k, box_.width() * k, box_.height() * k};
}

QPolygonF SelectedTextGuide::outlineShape() const {
    if (!text_) return {};
    const QRectF rect = outlineRect();
    return turnAbout(rect, text_->rotation).map(QPolygonF(rect));
}

// Only the turned box (with room for its line) belongs to the guide; presses
// anywhere else fall through to the views beneath.
void SelectedTextGuide::place() {
    setAttribute(Qt::WA_TransparentForMouseEvents, !text_.has_value());
    if (text_) {
        const QRectF rect = outlineRect();
        // The mask grows by a line width plus one point so the antialiased stroke, which straddles
        // the box's edge, is not clipped.
        const double margin = lineWidth + 1;
        const QRectF grown = rect.adjusted(-margin, -margin, margin, margin);
        setMask(QRegion(turnAbout(rect, text_->rotation).map(QPolygonF(grown)).toPolygon()));
    }
    update();
}

void SelectedTextGuide::resizeEvent(QResizeEvent*) {
    place();
}

void SelectedTextGuide::paintEvent(QPaintEvent*) {
    if (!text_) return;
    const QRectF rect = outlineRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(turnAbout(rect, text_->rotation));
    QPen pen(accentColor(palette()), lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({dashLength / lineWidth, gapLength / lineWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
}

// --- Dragging ------------------------------------------------------------------------

void SelectedTextGuide::mousePressEvent(QMouseEvent* event) {
    // The hit test uses the ungrown turned box, so a press in the mask's margin is ignored like
    // one from another button or one made while a press is held.
    if (event->button() != Qt::LeftButton || pressedAt_ || !text_ ||
        !outlineShape().containsPoint(event->position(), Qt::OddEvenFill)) {
        event->ignore();
        return;
    }
    pressedAt_ = event->position();
    lastPosition_ = event->position();
    watch_.start();
}

void SelectedTextGuide::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) {
        event->ignore();
        return;
    }
    // The release went elsewhere.
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        cutDragShort();
        return;
    }
    lastPosition_ = event->position();
    const QPointF travel = lastPosition_ - *pressedAt_;
    // Until the first step sets origin_, moves shorter than the minimum distance are dropped;
    // after it, every move reports, even one back at the press.
    if (!origin_ && std::hypot(travel.x(), travel.y()) < minimumDragDistance) return;
    step(lastPosition_, false);
}

void SelectedTextGuide::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        event->ignore();
        return;
    }
    if (origin_) {
        step(event->position(), true);
        return;
    }
    // A click with no step moves nothing and reports nothing.
    clearGesture();
}

// The pointer's travel over the canvas rectangle added to the place the
// block had when the drag began.
QPointF SelectedTextGuide::placeFor(QPointF position) const {
    const QRectF r = canvasRect(size(), canvas_);
    const QPointF travel = position - *pressedAt_;
    // Travel over the rectangle's size gives fractions: 36 points right across a 360-point-wide
    // rectangle adds 0.1 to x.
    return {origin_->x() + travel.x() / r.width(), origin_->y() + travel.y() / r.height()};
}

void SelectedTextGuide::step(QPointF position, bool commit) {
    if (!text_ || !pressedAt_) return;
    // The origin is the block's place at the first step, not at the press.
    if (!origin_) origin_ = QPointF(text_->x, text_->y);
    const QPointF place = placeFor(position);
    const Uuid id = text_->id;
    // The gesture is cleared before the handler runs, so a handler that calls back into the guide
    // finds no drag in progress.
    if (commit) clearGesture();
    if (onMove_) onMove_(id, place.x(), place.y(), commit);
}

void SelectedTextGuide::cutDragShort() {
    if (!pressedAt_) return;
    if (!origin_ || !text_) {
        clearGesture();
        return;
    }
    // The place is taken before clearGesture, because placeFor reads pressedAt_ and origin_.
    const QPointF place = placeFor(lastPosition_);
    const Uuid id = text_->id;
    clearGesture();
    // Whatever cut the drag short may be a notification of the model, which
    // must not be entered again from there.
    QTimer::singleShot(0, this, [onMove = onMove_, id, place] {
        if (onMove) onMove(id, place.x(), place.y(), true);
    });
}

void SelectedTextGuide::clearGesture() {
    pressedAt_.reset();
    origin_.reset();
    watch_.stop();
}

} // namespace norvo::ui
